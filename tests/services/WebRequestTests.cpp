/*
 * Sends web GETs to a server on this machine and checks bodies, error texts, redirects and the
 * time limit, then tests the address rule directly without a network. SetUp adds the routes before
 * it starts the server, as LoopbackServer requires. Fetch() sends a request and blocks until it is
 * done, so the tests that use it look at a finished result.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "engine/services/WebRequest.h"
#include "services/LoopbackServer.h"

using namespace Engine;
using namespace std::chrono_literals;

namespace {

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        _server.server.Get("/text",
                           [](const httplib::Request&, httplib::Response& res) { res.set_content("7\n", "text/csv"); });
        _server.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // Streams more than the cap without announcing a length.
        _server.server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            // 64 chunks of 4096 bytes make 262144, four times the cap of 65536 used below. The
            // count is finite, so the handler ends even if the client reads everything.
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                const std::string chunk(4096, 'z');
                for (int i = 0; i < 64; ++i)
                    if (!sink.write(chunk.data(), chunk.size())) return false;
                // Marks the end of the chunked body. Without it the server would call this
                // provider again for more.
                sink.done();
                return true;
            });
        });
        // /hop/N redirects to /hop/N-1 until /hop/0, which answers.
        _server.server.Get(R"(/hop/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            // The route matches digits only, so stoi has a number to read. The port in Url() is
            // looked up when a request arrives, by which time Start() has set it.
            const int n = std::stoi(req.matches[1]);
            if (n == 0) res.set_content("arrived", "text/plain");
            else res.set_redirect(_server.Url("/hop/" + std::to_string(n - 1)));
        });
        _server.server.Get("/to-plain-http", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://sheets.example.com/export");
        });
        // 600 ms lies far beyond the 150 ms limit of the timeout test, so a slow machine does not
        // blur the result.
        _server.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(600ms);
            res.set_content("late", "text/plain");
        });
        _server.Start();
    }

    std::shared_ptr<WebRequest> Fetch(const std::string& path, WebRequestOptions options = {}) {
        auto request = WebRequest::Get(_server.Url(path), options);
        request->Send();
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(request->WaitBlocking(10s));
        return request;
    }

    TestSupport::LoopbackServer _server;
};

}  // namespace

TEST_F(WebRequestTest, ABodyArrives) {
    auto r = Fetch("/text");
    EXPECT_TRUE(r->Succeeded()) << r->Error();
    EXPECT_EQ(r->ResponseCode(), 200);
    EXPECT_EQ(r->Body(), "7\n");
}

TEST_F(WebRequestTest, FailuresCarryAnErrorText) {
    struct Case {
        const char* path;
        const char* error;
    };
    WebRequestOptions capped;
    capped.maxBodyBytes = 64 * 1024;
    // "/hop/6" needs six redirects to reach "/hop/0", one more than the five that are followed.
    for (const Case& c : {Case{"/missing", "HTTP 404"}, Case{"/endless", "larger than 65536 bytes"},
                          Case{"/hop/6", "too many redirects"}, Case{"/to-plain-http", "only https"}}) {
        auto r = Fetch(c.path, capped);
        EXPECT_FALSE(r->Succeeded()) << c.path;
        EXPECT_NE(r->Error().find(c.error), std::string::npos) << c.path << ": " << r->Error();
        // What had arrived before the failure is not handed out, as with the part of "/endless"
        // below the cap.
        EXPECT_TRUE(r->Body().empty()) << c.path;
    }
}

TEST_F(WebRequestTest, FiveRedirectsAreFollowed) {
    // Exactly at the limit: 5 to 4, 3, 2, 1 and 0 is five redirects.
    auto r = Fetch("/hop/5");
    EXPECT_TRUE(r->Succeeded()) << r->Error();
    EXPECT_EQ(r->Body(), "arrived");
    EXPECT_EQ(r->FinalUrl(), _server.Url("/hop/0"));
}

TEST_F(WebRequestTest, TheTotalTimeoutEndsASlowAnswer) {
    WebRequestOptions quick;
    quick.totalTimeoutMs = 150;
    auto r = Fetch("/slow", quick);
    EXPECT_FALSE(r->Succeeded());
    // The wording is left open here; it just must not be empty.
    EXPECT_FALSE(r->Error().empty());
}

TEST(WebAddress, OnlyHttpsOrLoopbackHttp) {
    struct Case {
        const char* url;
        bool allowed;
    };
    for (const Case& c :
         {Case{"https://sheets.example.com/spreadsheets/d/x/export", true}, Case{"http://127.0.0.1:8080/x", true},
          Case{"http://localhost/x", true}, Case{"http://[::1]:9/x", true}, Case{"http://sheets.example.com/x", false},
          Case{"ftp://127.0.0.1/x", false}, Case{"file:///etc/passwd", false}, Case{"not a url", false},
          // Loopback is the address, never a name that looks like one.
          Case{"http://127.255.255.254/x", true}, Case{"http://LOCALHOST:8080/x", true},
          Case{"http://127.attacker.invalid/x", false}, Case{"http://127.0.0.1.nip.io/x", false},
          Case{"http://127.0.0.1.example.com:8080/x", false}, Case{"http://localhost.example.com/x", false},
          Case{"http://127.0.0.1@attacker.invalid/x", false}, Case{"http://128.0.0.1/x", false},
          Case{"http://0.0.0.0/x", false}, Case{"http://[::2]/x", false}, Case{"http://[::ffff:8.8.8.8]/x", false},
          Case{"http://[fe80::1]/x", false}, Case{"https://127.attacker.invalid/x", true}})
        EXPECT_EQ(IsAllowedWebAddress(c.url), c.allowed) << c.url;
}

TEST(WebRequest, AnUnreachableHostFails) {
    // Port 9 on loopback: nothing listens there on a build machine.
    auto r = WebRequest::Get("http://127.0.0.1:9/x");
    r->Send();
    // ASSERT stops the test here, since an unfinished request has no outcome to check.
    ASSERT_TRUE(r->WaitBlocking(10s));
    EXPECT_FALSE(r->Succeeded());
    EXPECT_FALSE(r->Error().empty());
}
