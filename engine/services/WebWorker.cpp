/*
 * Performs queued web requests in order on one background thread; Enqueue, Run and the destructor
 * share the queue and the stop flag under one mutex.
 */
#include "engine/services/WebWorker.h"

#include <curl/curl.h>

#include "engine/services/WebRequest.h"

namespace Engine {

WebWorker& WebWorker::Instance() {
    static WebWorker worker;
    return worker;
}

WebWorker::WebWorker() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Started in the body, once every member is constructed, because Run uses the mutex, queue and
    // stop flag straight away.
    _thread = std::thread([this] { Run(); });
}

WebWorker::~WebWorker() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        for (auto& r : _queue) r->Abort();
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
    curl_global_cleanup();
}

void WebWorker::Enqueue(std::shared_ptr<WebRequest> request) {
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(request));
    }
    _wake.notify_one();
}

void WebWorker::Run() {
    for (;;) {
        std::shared_ptr<WebRequest> next;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            // Empty after the wait means stopping. Requests still queued at shutdown are taken one
            // by one, aborted, and passed to Perform first.
            if (_queue.empty()) return;
            next = std::move(_queue.front());
            _queue.pop_front();
            if (_stopping) next->Abort();
        }
        next->Perform();
    }
}

}  // namespace Engine
