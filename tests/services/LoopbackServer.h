#pragma once
// A cpp-httplib server on 127.0.0.1 and a free port, running on its own thread for the
// lifetime of the object. Routes are added before Start().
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

}  // namespace TestSupport
