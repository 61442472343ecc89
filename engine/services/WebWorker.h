#pragma once
// The one thread that performs web requests, one after another. Started on the first request;
// at exit it aborts what is in flight and joins.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace Engine {

class WebRequest;

class WebWorker {
public:
    static WebWorker& Instance();
    ~WebWorker();

    void Enqueue(std::shared_ptr<WebRequest> request);
    bool Stopping() const { return _stopping; }

private:
    WebWorker();
    void Run();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::shared_ptr<WebRequest>> _queue;
    std::thread _thread;
    bool _stopping = false;
};

}  // namespace Engine
