/*
 * Splits the time since construction into named stages: each mark closes the interval the previous
 * one opened, and the report joins them into one debug line.
 */
#include "app/StartupTimer.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace Sandbox {

StartupTimer::StartupTimer() : _start(std::chrono::steady_clock::now()), _last(_start) { _stages.reserve(12); }

void StartupTimer::Mark(const char* stage) {
    const auto now = std::chrono::steady_clock::now();
    // Only the pointer is kept, so the name must outlive later calls to Stages(); a string literal
    // does.
    _stages.emplace_back(stage, std::chrono::duration<double, std::milli>(now - _last).count());
    _last = now;
}

double StartupTimer::ElapsedMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _start).count();
}

std::string StartupTimer::Stages() const {
    std::string out;
    for (const auto& [name, ms] : _stages) out += fmt::format("{}{} {:.1f} ms", out.empty() ? "" : ", ", name, ms);
    return out;
}

void StartupTimer::Report() {
    if (_reported) return;
    _reported = true;
    Engine::Log::Debug("Start-up: first frame after {:.1f} ms ({})", ElapsedMs(), Stages());
}

}  // namespace Sandbox
