#pragma once
// The sandbox executable: command line, world set-up, the frame loop driver.
#include <cstdint>
#include <optional>
#include <string>

namespace Sandbox {

struct AppOptions {
    std::string level = "levels/sandbox.json";
    bool headless = false;
    std::optional<double> seconds;
    float fixedDt = 1.0f / 60.0f;  // frame time of headless runs
    uint64_t seed = 1;
    std::string logFile;
};

// Parses the command line; returns the process exit code when the program should stop
// (help, bad options), or nothing to go on.
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& out);
int RunApp(int argc, char** argv);
int RunWithOptions(const AppOptions& options);

}  // namespace Sandbox
