/*
 * Stamps events with a time and a session number and writes them to a JSON Lines file, then to
 * each registered sink. All state sits in one function-local static used without locks. The
 * start-up check is the exception: its worker thread gets its own copy of the path and reports
 * through a shared check object. The file is opened by the first recorded event and reopened after
 * a path change.
 */
#include "engine/services/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "engine/services/JsonLinesSink.h"
#include "engine/services/Storage.h"

namespace Engine {
namespace {

using Clock = std::chrono::steady_clock;

struct AnalyticsState {
    bool enabled = false;
    std::chrono::seconds sessionTimeout{1800};
    std::string outputPath;
    std::unique_ptr<JsonLinesSink> file;
    // Borrowed pointers: a sink has to be removed before it is destroyed.
    std::vector<IAnalyticsSink*> sinks;
    AnalyticsApp app;
    // 0 means no session yet, so the first recorded event starts session 1.
    int session = 0;
    Clock::time_point lastEvent{};
    std::thread check;

    ~AnalyticsState() {
        // Destroying a std::thread that is still joinable terminates the process, so exit waits
        // for the check.
        if (check.joinable()) check.join();
    }
};

AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

// Runs off the main thread: no logging (the log is main-thread only) and no shared state
// besides the check object.
void RunCheck(std::string path, std::shared_ptr<AnalyticsDependencyCheck> check) {
    AnalyticsDependencyStatus status = AnalyticsDependencyStatus::Available;
    // For "/a/b.jsonl" the slash is at 2 and "/a" is created. A bare file name or a file directly
    // under the root has no folder to make.
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !Storage::CreateDirectories(path.substr(0, slash))) {
        status = AnalyticsDependencyStatus::UnavailablePermission;
    } else {
        // Opening for append creates a missing file but keeps the events of an existing one.
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) status = AnalyticsDependencyStatus::UnavailablePermission;
        else ::close(fd);
    }
    // The status is stored before the release store of done, so a reader that sees done through an
    // acquire load also sees the final status.
    check->status.store(status, std::memory_order_relaxed);
    check->done.store(true, std::memory_order_release);
}

}  // namespace

std::string_view AnalyticsDependencyStatusName(AnalyticsDependencyStatus status) {
    switch (status) {
        case AnalyticsDependencyStatus::Available: return "Available";
        case AnalyticsDependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case AnalyticsDependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case AnalyticsDependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case AnalyticsDependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

std::shared_ptr<AnalyticsDependencyCheck> Analytics::CheckAndFixDependenciesAsync() {
    AnalyticsState& s = State();
    // Assigning to a joinable thread would terminate the process, so a second call first blocks
    // until the earlier check ends.
    if (s.check.joinable()) s.check.join();
    auto check = std::make_shared<AnalyticsDependencyCheck>();
    s.check = std::thread(RunCheck, OutputPath(), check);
    return check;
}

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) { State().enabled = enabled; }
bool Analytics::IsCollectionEnabled() { return State().enabled; }
void Analytics::SetSessionTimeoutDuration(std::chrono::seconds timeout) { State().sessionTimeout = timeout; }
AnalyticsApp* Analytics::DefaultApp() { return &State().app; }

void Analytics::SetOutputPath(std::string path) {
    AnalyticsState& s = State();
    if (path == s.outputPath) return;
    s.outputPath = std::move(path);
    // Closes the old file; the next recorded event opens the new path.
    s.file.reset();
}

std::string Analytics::OutputPath() {
    const AnalyticsState& s = State();
    return s.outputPath.empty() ? Storage::DataPath() + "/analytics.jsonl" : s.outputPath;
}

void Analytics::AddSink(IAnalyticsSink* sink) { State().sinks.push_back(sink); }

void Analytics::RemoveSink(IAnalyticsSink* sink) {
    auto& sinks = State().sinks;
    // Removes every entry of this sink; one added twice had received each event twice.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Analytics::LogEvent(std::string_view name, std::span<const AnalyticsParam> params) {
    AnalyticsState& s = State();
    if (!s.enabled) return;
    const Clock::time_point now = Clock::now();
    // The gap is measured from the previous event, not from the session's start. With 1800
    // seconds, events at 0, 1700 and 3400 share session 1, and one at 5300 starts session 2. The
    // steady clock keeps wall clock changes from splitting sessions.
    if (s.session == 0 || now - s.lastEvent > s.sessionTimeout) ++s.session;
    s.lastEvent = now;

    AnalyticsEvent event;
    event.name = std::string(name);
    event.params.assign(params.begin(), params.end());
    event.timeMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    event.session = s.session;

    if (!s.file) s.file = std::make_unique<JsonLinesSink>(OutputPath());
    s.file->Write(event);
    // A sink must not add or remove sinks inside Write, as that would invalidate this loop's
    // iterators.
    for (IAnalyticsSink* sink : s.sinks) sink->Write(event);
}

// The output path and the registered sinks survive the reset.
void Analytics::ResetForTests() {
    AnalyticsState& s = State();
    if (s.check.joinable()) s.check.join();
    s.enabled = false;
    s.file.reset();
    s.session = 0;
    s.sessionTimeout = std::chrono::seconds(1800);
}

}  // namespace Engine
