#pragma once
// Where the time from launch to the first frame goes, stage by stage: one debug line once the
// first frame is done (`--verbose` or `--log-file` show it), so a slower start shows which stage
// grew without a profiler.
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace Sandbox {

class StartupTimer {
public:
    StartupTimer();
    // Ends the stage running since the last mark (or the start) and names it.
    void Mark(const char* stage);
    // Milliseconds since the timer started.
    double ElapsedMs() const;
    // "level 41.2 ms, first frame 3.1 ms, ..." in the order marked.
    std::string Stages() const;
    // Logs the stages once; later calls do nothing.
    void Report();

private:
    std::chrono::steady_clock::time_point _start;
    std::chrono::steady_clock::time_point _last;
    std::vector<std::pair<const char*, double>> _stages;
    bool _reported = false;
};

}  // namespace Sandbox
