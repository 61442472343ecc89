#pragma once
// An HTTP GET that runs on the web worker thread and is awaited on the main thread:
//   auto request = WebRequest::Get(url);
//   request->Send();
//   co_await request->Completion();
//   if (!request->Succeeded()) Log::Info("Downloading error: " + request->error());
// The worker never touches the request after publishing isDone(), so everything read after
// it on the main thread is stable.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/Routine.h"

namespace Engine {

struct WebRequestOptions {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;       // the whole request, every redirect included
    long lowSpeedBytesPerSecond = 32;  // slower than this ...
    long lowSpeedSeconds = 15;         // ... for this long aborts the request
    size_t maxBodyBytes = 8u << 20;    // counted as bytes arrive; a size header alone is not trusted
    int maxRedirects = 5;
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    static std::shared_ptr<WebRequest> Get(std::string url, WebRequestOptions options = {});

    // Queues the request on the worker; returns at once. A second call does nothing.
    void Send();
    // Asks the worker to stop; the request then completes with an error.
    void Abort();

    const std::string& Url() const { return _url; }
    bool IsDone() const { return _done.load(std::memory_order_acquire); }
    // Valid once isDone().
    bool Succeeded() const { return IsDone() && _error.empty(); }
    const std::string& Error() const { return _error; }
    long ResponseCode() const { return _responseCode; }
    const std::string& Body() const { return _body; }
    const std::string& FinalUrl() const { return _finalUrl; }

    // co_await request->Completion() in a routine; resumes on the main thread once done, and
    // never at the co_await itself: a worker that happens to finish first must not let the
    // answer land outside a frame, so the order of events never depends on thread timing.
    auto Completion() {
        return WaitUntil([this, atAwait = true]() mutable {
            if (atAwait) {
                atAwait = false;
                return false;
            }
            return IsDone();
        });
    }
    // Blocks the calling thread (tools and tests that have no frame loop).
    bool WaitBlocking(std::chrono::milliseconds timeout);

    // Only for the worker.
    explicit WebRequest(std::string url, WebRequestOptions options);
    void Perform();
    bool AbortRequested() const { return _abort.load(std::memory_order_relaxed); }

private:
    bool PerformOne(const std::string& url, long remainingMs, std::string& outRedirect);
    void Finish(std::string error);

    std::string _url;
    WebRequestOptions _options;
    std::string _body;
    std::string _error;
    std::string _finalUrl;
    long _responseCode = 0;
    std::atomic<bool> _done{false};
    std::atomic<bool> _abort{false};
    bool _sent = false;
};

// True for an address the web layer accepts as the first or a redirected hop: https anywhere,
// http only to this machine (loopback servers in tests and tools).
bool IsAllowedWebAddress(const std::string& url, std::string* outReason = nullptr);

}  // namespace Engine
