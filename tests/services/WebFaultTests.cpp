// Web GETs against servers that misbehave on purpose. Each request must end with an error,
// an empty body and no frame held up while it was pending.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/WebRequest.h"
#include "services/LoopbackServer.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// A socket server on 127.0.0.1 for the faults a well-behaved HTTP library will not produce.
// Every connection is handed to `serve` on its own thread; `serve` should return once the
// peer hangs up or Stopping() holds.
class RawServer {
public:
    using Serve = std::function<void(RawServer&, int fd)>;

    explicit RawServer(Serve serve) : _serve(std::move(serve)) {
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        ::bind(_listen, reinterpret_cast<sockaddr*>(&addr), size);
        ::listen(_listen, 8);
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &size);
        _port = ntohs(addr.sin_port);
        _accept = std::thread([this] { AcceptLoop(); });
    }
    ~RawServer() {
        _stopping = true;
        _accept.join();
        std::lock_guard lock(_mutex);
        for (std::thread& t : _connections) t.join();
        ::close(_listen);
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    bool Stopping() const { return _stopping; }

    // Waits up to `ms` for the peer; false once it hung up or the server stops.
    bool PeerStillThere(int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) > 0) {
            char buffer[1024];
            if (::recv(fd, buffer, sizeof buffer, 0) <= 0) return false;
        }
        return !_stopping;
    }
    static bool Send(int fd, const std::string& bytes) {
        return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

private:
    void AcceptLoop() {
        while (!_stopping) {
            pollfd p{_listen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(_listen, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard lock(_mutex);
            _connections.emplace_back([this, fd] {
                _serve(*this, fd);
                ::close(fd);
            });
        }
    }

    Serve _serve;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::thread _accept;
    std::mutex _mutex;
    std::vector<std::thread> _connections;
};

struct Fault {
    const char* name;
    std::string url;
    const char* error;  // a part of the error text
    WebRequestOptions options;
};

WebRequestOptions Short(long totalMs, size_t maxBody = 64 * 1024) {
    WebRequestOptions o;
    o.connectTimeoutMs = totalMs;
    o.totalTimeoutMs = totalMs;
    o.maxBodyBytes = maxBody;
    return o;
}

class WebFaultTest : public Testing::TestWorld {
protected:
    static constexpr int MaxFrames = 5'000'000;

    // Sends the request and steps frames until it is done; the frames that ran while it was
    // pending. A frame that waited for the network would leave this at one or two.
    int StepWhilePending(WebRequest& request) {
        request.Send();
        int frames = 0;
        while (!request.IsDone() && frames < MaxFrames) {
            Step();
            ++frames;
            std::this_thread::yield();
        }
        return frames;
    }

    void ExpectRefused(const Fault& f, int minFrames) {
        auto request = WebRequest::Get(f.url, f.options);
        const int frames = StepWhilePending(*request);
        ASSERT_TRUE(request->IsDone()) << f.name << ": still pending after " << frames << " frames";
        EXPECT_FALSE(request->Succeeded()) << f.name;
        EXPECT_NE(request->Error().find(f.error), std::string::npos) << f.name << ": " << request->Error();
        EXPECT_TRUE(request->Body().empty()) << f.name;
        EXPECT_GE(frames, minFrames) << f.name << ": the frames waited for the request";
    }
};

}  // namespace

TEST_F(WebFaultTest, ARefusedConnectionFailsAtOnce) {
    ExpectRefused({"refused", TestSupport::RefusingLoopbackHost() + "/x", "onnect", Short(250)}, 0);
}

// Both hold the connection open; only the request's own clock ends them.
TEST_F(WebFaultTest, TheTimeoutEndsASilentOrDrippingServer) {
    RawServer silent([](RawServer& s, int fd) {
        while (s.PeerStillThere(fd, 20)) {}
    });
    RawServer drip([](RawServer& s, int fd) {
        if (!RawServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\nContent-Length: 1000\r\n\r\n")) return;
        while (s.PeerStillThere(fd, 100))
            if (!RawServer::Send(fd, "7")) return;
    });
    for (const Fault& f : {Fault{"silent", silent.Url("/x"), "imed out", Short(250)},
                           Fault{"drip", drip.Url("/x"), "imed out", Short(300)}})
        ExpectRefused(f, 2);
}

TEST_F(WebFaultTest, RedirectsOnlyGoWhereAFirstRequestMay) {
    TestSupport::LoopbackServer server;
    server.server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server.server.Get("/ping", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/pong"); });
    server.server.Get("/pong", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ping"); });
    server.server.Get(R"(/to/(.+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", req.matches[1].str());
    });
    server.Start();
    const WebRequestOptions o = Short(2000);
    const std::vector<Fault> faults{
        {"self loop", server.Url("/loop"), "too many redirects", o},
        {"two-step loop", server.Url("/ping"), "too many redirects", o},
        {"file", server.Url("/to/file:///etc/passwd"), "file:///etc/passwd", o},
        {"ftp", server.Url("/to/ftp://127.0.0.1/x"), "refusing ftp://127.0.0.1/x", o},
        {"gopher", server.Url("/to/gopher://127.0.0.1:70/1"), "refusing gopher://", o},
        {"plain http elsewhere", server.Url("/to/http://sheets.example.com/x"), "refusing http://sheets.example.com",
         o},
        // A scheme-relative location keeps http and changes the host.
        {"scheme-relative", server.Url("/to///sheets.example.com/x"), "refusing http://sheets.example.com", o},
        {"private address", server.Url("/to/http://10.0.0.1/x"), "refusing http://10.0.0.1", o},
    };
    for (const Fault& f : faults) ExpectRefused(f, 0);
}

TEST_F(WebFaultTest, TheSizeCapsEndLargeEndlessAndInflatedAnswers) {
    constexpr size_t Cap = 64 * 1024;
    const std::string bomb = TestSupport::GzipOfZeros(16u << 20);
    ASSERT_LT(bomb.size(), Cap) << "the compressed body alone must fit under the cap";
    TestSupport::LoopbackServer server;
    // Announced honestly, but too large.
    server.server.Get("/large", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(Cap + 1, 'x'), "application/octet-stream");
    });
    // Announces a small length, then sends far more.
    RawServer liar([](RawServer&, int fd) {
        RawServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n");
        const std::string chunk(16 * 1024, 'y');
        for (int i = 0; i < 8; ++i)
            if (!RawServer::Send(fd, chunk)) return;
    });
    server.server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
        // A type the server does not compress, so the bytes go out as they are written.
        res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
            const std::string chunk(4096, 'z');
            return sink.write(chunk.data(), chunk.size());  // never done
        });
    });
    server.Start();
    RawServer endlessHeaders([](RawServer& s, int fd) {
        if (!RawServer::Send(fd, "HTTP/1.1 200 OK\r\n")) return;
        const std::string line = "X-Filler: " + std::string(1000, 'h') + "\r\n";
        while (!s.Stopping())
            if (!RawServer::Send(fd, line)) return;
    });
    RawServer gzipBomb([&bomb](RawServer&, int fd) {
        RawServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                std::to_string(bomb.size()) + "\r\nConnection: close\r\n\r\n" + bomb);
    });
    const WebRequestOptions o = Short(5000, Cap);
    for (const Fault& f :
         {Fault{"large", server.Url("/large"), "larger than 65536 bytes", o},
          Fault{"endless", server.Url("/endless"), "larger than 65536 bytes", o},
          Fault{"endless headers", endlessHeaders.Url("/x"), "response headers larger than 65536 bytes", o},
          Fault{"gzip bomb", gzipBomb.Url("/x"), "larger than 65536 bytes", o}})
        ExpectRefused(f, 0);
    // A length header that lies short is no way past the cap either: the extra bytes are
    // never the body.
    auto request = WebRequest::Get(liar.Url("/x"), o);
    StepWhilePending(*request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_LE(request->Body().size(), 10u);
}

TEST_F(WebFaultTest, ASmallCompressedBodyArrivesInflated) {
    const std::string packed = TestSupport::GzipOfZeros(64 * 1024);
    RawServer server([&packed](RawServer&, int fd) {
        RawServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                std::to_string(packed.size()) + "\r\nConnection: close\r\n\r\n" + packed);
    });
    auto request = WebRequest::Get(server.Url("/x"), Short(5000, 64 * 1024));
    StepWhilePending(*request);
    ASSERT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Body(), std::string(64 * 1024, '\0'));
}
