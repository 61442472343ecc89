#pragma once
// A cpp-httplib server on 127.0.0.1 and a free port, running on its own thread for the
// lifetime of the object. Routes are added before Start().
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <httplib.h>

namespace TestSupport {

class LoopbackServer {
public:
    httplib::Server server;

    void Start() {
        _port = server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 500 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~LoopbackServer() {
        server.stop();
        if (_thread.joinable()) _thread.join();
    }

    int Port() const { return _port; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::string Url(const std::string& path) const { return Base() + path; }

private:
    int _port = 0;
    std::thread _thread;
};

// A loopback address nobody listens on: a port bound once for a free number, then closed.
inline std::string RefusingLoopbackHost() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), size);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
}

// Gzip of `size` zero bytes: a few kilobytes on the wire, a bomb once inflated.
inline std::string GzipOfZeros(size_t size) {
    httplib::detail::gzip_compressor gzip;
    std::string out;
    const std::string block(64 * 1024, '\0');
    for (size_t done = 0; done < size; done += block.size())
        gzip.compress(block.data(), block.size(), done + block.size() >= size, [&](const char* data, size_t n) {
            out.append(data, n);
            return true;
        });
    return out;
}

}  // namespace TestSupport
