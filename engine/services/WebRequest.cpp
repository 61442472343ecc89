/*
 * Runs a GET as a loop of single hops on the worker thread. Send queues the request; Perform then
 * checks each address, gives PerformOne the time that is left and goes on to the redirect it hands
 * back. Each path through Perform ends in one Finish call, which publishes the result, so nothing
 * may be written to the request after it. Abort only sets a flag, which is looked at before each
 * hop and from curl's progress callback.
 */
#include "engine/services/WebRequest.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <thread>

#include <fmt/format.h>

#include "engine/services/WebWorker.h"

namespace Engine {
namespace {

// Headers are never the payload; no answer of ours needs more. Counted here so the limit does
// not depend on which libcurl a platform ships.
constexpr size_t MaxHeaderBytes = 64 * 1024;

// Shared by the callbacks of one hop, so header and body counts start again at each redirect. The
// two flags tell a limit reached here from other write errors, since curl reports the same code
// for both.
struct Transfer {
    WebRequest* request;
    std::string* body;
    size_t cap;
    bool overCap = false;
    size_t headerBytes = 0;
    bool headersOverCap = false;
};

size_t OnHeader(char*, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->headerBytes += n;
    if (t->headerBytes > MaxHeaderBytes) {
        t->headersOverCap = true;
        return 0;  // makes curl stop with a write error
    }
    return n;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Tested before appending, so the body never grows past the cap: with a cap of 100 and 90
    // bytes held, 10 more fit and 11 are refused whole.
    if (t->body->size() + n > t->cap) {
        t->overCap = true;
        return 0;  // makes curl stop with a write error
    }
    t->body->append(data, n);
    return n;
}

// A non-zero return makes curl give up with CURLE_ABORTED_BY_CALLBACK. Curl also calls this while
// no data arrives, so a stalled transfer can still be stopped.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return (t->request->AbortRequested() || WebWorker::Instance().Stopping()) ? 1 : 0;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// This machine by address, never by the look of a name: "127.0.0.1.example.net" is anyone's
// host. Only the name localhost, a literal 127.0.0.0/8 address or ::1 qualify.
bool IsLoopbackHost(std::string host) {
    if (host == "localhost") return true;
    // curl gives an IPv6 host in brackets, "[::1]", which inet_pton does not accept.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        in6_addr v6{};
        return ::inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
    }
    in_addr v4{};
    return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

}  // namespace

bool IsAllowedWebAddress(const std::string& url, std::string* outReason) {
    CURLU* u = curl_url();
    if (!u) return false;
    auto reason = [&](std::string text) {
        if (outReason) *outReason = std::move(text);
        curl_url_cleanup(u);
        return false;
    };
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return reason("not a valid address: " + url);
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(u, CURLUPART_HOST, &host, 0);
    const std::string s = Lower(scheme ? scheme : "");
    const std::string h = Lower(host ? host : "");
    curl_free(scheme);
    curl_free(host);
    if (h.empty()) return reason("no host in " + url);
    if (s == "https") {
        curl_url_cleanup(u);
        return true;
    }
    if (s == "http" && IsLoopbackHost(h)) {
        curl_url_cleanup(u);
        return true;
    }
    return reason(fmt::format("refusing {}: only https is allowed (http only to this machine)", url));
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, WebRequestOptions options) {
    return std::make_shared<WebRequest>(std::move(url), options);
}

WebRequest::WebRequest(std::string url, WebRequestOptions options) : _url(std::move(url)), _options(options) {}

// Needs a request owned by a shared_ptr, as Get makes it, or shared_from_this throws. _sent is a
// plain bool, so calls must not come from several threads at once.
void WebRequest::Send() {
    if (_sent) return;
    _sent = true;
    // The worker holds its own reference, so a caller that drops the request early is safe.
    WebWorker::Instance().Enqueue(shared_from_this());
}

void WebRequest::Abort() { _abort.store(true, std::memory_order_relaxed); }

bool WebRequest::WaitBlocking(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // IsDone is asked before the clock, so a finished request gives true even with a zero timeout.
    // Returning false leaves the request running.
    while (!IsDone()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void WebRequest::Finish(std::string error) {
    _error = std::move(error);
    // Release pairs with the acquire in IsDone: a thread that sees true also sees the error, body,
    // code and final address written before. An empty error means success.
    _done.store(true, std::memory_order_release);
}

void WebRequest::Perform() {
    const auto start = std::chrono::steady_clock::now();
    std::string current = _url;
    for (int hop = 0;; ++hop) {
        std::string reason;
        if (!IsAllowedWebAddress(current, &reason)) return Finish(reason);
        const long elapsed = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        // All hops share one budget: with 30000 ms in total and 12000 used, the next hop gets
        // 18000.
        const long remaining = _options.totalTimeoutMs - elapsed;
        if (remaining <= 0) return Finish(fmt::format("timed out after {} ms", _options.totalTimeoutMs));
        std::string redirect;
        if (!PerformOne(current, remaining, redirect)) return;  // finished with an error
        if (redirect.empty()) break;
        // With maxRedirects 5, hops 0 to 5 may be sent, six requests in all; a redirect from hop 5
        // makes 6 > 5 and fails.
        if (hop + 1 > _options.maxRedirects)
            return Finish(fmt::format("too many redirects (more than {})", _options.maxRedirects));
        current = redirect;
    }
    _finalUrl = current;
    // The code and final address stay readable after an HTTP error; only the body is dropped.
    if (_responseCode < 200 || _responseCode >= 300) {
        _body.clear();
        return Finish(fmt::format("HTTP {}", _responseCode));
    }
    Finish({});
}

bool WebRequest::PerformOne(const std::string& url, long remainingMs, std::string& outRedirect) {
    if (AbortRequested()) {
        Finish("aborted");
        return false;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        Finish("cannot start a web request");
        return false;
    }
    // Drops the page that came with a redirect.
    _body.clear();
    Transfer transfer{this, &_body, _options.maxBodyBytes};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // Keeps curl from using signals for timeouts, which do not work well with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, hop by hop, so every hop passes IsAllowedWebAddress.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(_options.connectTimeoutMs, remainingMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, remainingMs);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, _options.lowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, _options.lowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    // Progress is off by default; without this OnProgress is not called and Abort could not stop a
    // running transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "RagdollSandbox/1.0");

    const CURLcode rc = curl_easy_perform(curl);
    if (rc != CURLE_OK) {
        std::string error;
        // The limits come first: rc is then just a write error, and curl's own text would not name
        // the limit.
        if (transfer.overCap) error = fmt::format("response body larger than {} bytes", _options.maxBodyBytes);
        else if (transfer.headersOverCap) error = fmt::format("response headers larger than {} bytes", MaxHeaderBytes);
        else if (rc == CURLE_ABORTED_BY_CALLBACK) error = "aborted";
        else error = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(rc));
        curl_easy_cleanup(curl);
        _body.clear();
        Finish(std::move(error));
        return false;
    }
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    _responseCode = code;
    if (code >= 300 && code < 400) {
        char* location = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
        // curl has already made the address absolute, and the string belongs to the handle, so it
        // is copied before the clean-up.
        if (location) outRedirect = location;
        else {
            curl_easy_cleanup(curl);
            Finish(fmt::format("HTTP {} without a location", code));
            return false;
        }
    }
    curl_easy_cleanup(curl);
    return true;
}

}  // namespace Engine
