/*
 * Appends analytics events to a file, one JSON object per line, and tries to keep the file made of
 * whole lines. Construction creates the folder, opens the file and cuts off an unfinished last
 * line; a write that lands only in part is cut back to the earlier size. If opening fails, the
 * descriptor stays negative and later writes do nothing.
 */
#include "engine/services/JsonLinesSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/Storage.h"

namespace Engine {
namespace {

constexpr long long Unlimited = -1;
std::atomic<long long> g_spaceLeft{Unlimited};

// One write call; a part of the bytes, or none, when the disk fills up.
ssize_t WriteOnce(int fd, const std::string& bytes) {
    // With 10 bytes left, a 25-byte line writes 10 and returns 10 with ENOSPC; the next call
    // writes nothing and returns -1. Truncating the file afterwards does not give the space back.
    const long long left = g_spaceLeft.load(std::memory_order_relaxed);
    size_t n = bytes.size();
    if (left != Unlimited && static_cast<long long>(n) > left) n = static_cast<size_t>(left);
    ssize_t written = 0;
    do written = n ? ::write(fd, bytes.data(), n) : 0;
    while (written < 0 && errno == EINTR);
    if (left != Unlimited && written >= 0) {
        g_spaceLeft.fetch_sub(written, std::memory_order_relaxed);
        if (static_cast<size_t>(written) < bytes.size()) errno = ENOSPC;
        if (written == 0) return -1;
    }
    return written;
}

}  // namespace

void JsonLinesSink::LimitSpaceForTests(std::optional<size_t> bytes) {
    g_spaceLeft.store(bytes ? static_cast<long long>(*bytes) : Unlimited, std::memory_order_relaxed);
}

JsonLinesSink::JsonLinesSink(std::string path) : _path(std::move(path)) {
    const size_t slash = _path.rfind('/');
    if (slash != std::string::npos && slash > 0) Storage::CreateDirectories(_path.substr(0, slash));
    // Reading is needed for the tail scan; O_APPEND puts each write at the current end, also after
    // a truncation.
    _fd = ::open(_path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (_fd < 0) {
        Log::Error("Analytics: cannot open {} for writing; events are not recorded", _path);
        return;
    }
    DropTornTail();
}

JsonLinesSink::~JsonLinesSink() {
    if (_fd >= 0) ::close(_fd);
}

// Appending after a torn line would glue the next event onto it and spoil both.
void JsonLinesSink::DropTornTail() {
    struct stat st {};
    if (::fstat(_fd, &st) != 0 || st.st_size == 0) return;
    off_t end = st.st_size;
    char chunk[4096];
    // Scans backwards in chunks, so a long file with a short tail costs one read. In a 10-byte
    // file whose last newline is at index 6, keep is 7 and 3 bytes go.
    while (end > 0) {
        const off_t start = end > static_cast<off_t>(sizeof chunk) ? end - static_cast<off_t>(sizeof chunk) : 0;
        const ssize_t n = ::pread(_fd, chunk, static_cast<size_t>(end - start), start);
        if (n != end - start) return;  // unreadable: leave the file as it is
        for (ssize_t i = n; i > 0; --i) {
            if (chunk[i - 1] != '\n') continue;
            const off_t keep = start + i;
            if (keep == st.st_size) return;
            if (::ftruncate(_fd, keep) == 0)
                Log::Warning("Analytics: dropped a torn last line of {} ({} bytes)", _path, st.st_size - keep);
            return;
        }
        end = start;
    }
    // No newline anywhere: the whole file is one torn line.
    if (::ftruncate(_fd, 0) == 0)
        Log::Warning("Analytics: dropped a torn last line of {} ({} bytes)", _path, st.st_size);
}

std::string JsonLinesSink::ToJsonLine(const AnalyticsEvent& event) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // A repeated parameter name keeps its first position but takes the last value.
    for (const AnalyticsParam& p : event.params) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    nlohmann::ordered_json line;
    line["time"] = event.timeMs;
    line["session"] = event.session;
    line["event"] = event.name;
    line["params"] = std::move(params);
    // Replace, not throw, on text that is not valid UTF-8: an event is never worth a crash.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void JsonLinesSink::Write(const AnalyticsEvent& event) {
    if (_fd < 0) return;
    // The newline goes out in the same write, last, so its absence marks a torn line.
    const std::string line = ToJsonLine(event) + "\n";
    struct stat before {};
    const bool sized = ::fstat(_fd, &before) == 0;
    const ssize_t written = WriteOnce(_fd, line);
    if (written == static_cast<ssize_t>(line.size())) {
        if (_failing) Log::Info("Analytics: writing to {} again; {} events were lost meanwhile", _path, _lost);
        _failing = false;
        _lost = 0;
        return;
    }
    // A short write succeeds without setting errno, so it is reported as a full disk.
    const int error = written < 0 ? errno : ENOSPC;
    if (written > 0 && !(sized && ::ftruncate(_fd, before.st_size) == 0))
        Log::Error("Analytics: cannot remove the part of a line written to {}: {}", _path, std::strerror(errno));
    ++_lost;
    // Only the first failure of a run is logged; later ones just raise the count, which the next
    // successful write reports and resets.
    if (!_failing)
        Log::Error("Analytics: cannot write to {}: {}; events are lost until it works again", _path,
                   std::strerror(error));
    _failing = true;
}

}  // namespace Engine
