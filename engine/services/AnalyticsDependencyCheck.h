#pragma once
// The answer of the analytics start-up check. The check runs on a worker thread, which writes
// only `status` and then `done` (release); the main thread reads `done` (acquire) and then the
// status, so nothing else crosses threads.
#include <atomic>
#include <string_view>

namespace Engine {

enum class AnalyticsDependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailablePermission,
    UnavailableOther,
};

std::string_view AnalyticsDependencyStatusName(AnalyticsDependencyStatus status);

struct AnalyticsDependencyCheck {
    std::atomic<bool> done{false};
    std::atomic<AnalyticsDependencyStatus> status{AnalyticsDependencyStatus::UnavailableOther};

    bool IsDone() const { return done.load(std::memory_order_acquire); }
    AnalyticsDependencyStatus Result() const { return status.load(std::memory_order_relaxed); }
};

}  // namespace Engine
