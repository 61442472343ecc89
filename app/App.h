#pragma once
// The sandbox executable: command line, world set-up and the frame driver for windowed and
// headless runs, with the automation around it (scripts, recording, summaries, profiling,
// screenshots, autopilot).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Sandbox {

struct TimedShot {
    std::string file;
    double time = -1;  // game seconds; -1 = at the end of the run
};

struct AppOptions {
    std::string level = "levels/sandbox.json";
    // --level was given: the game goes straight into it, without the start screen.
    bool levelGiven = false;
    bool headless = false;
    std::optional<double> seconds;
    float fixedDt = 1.0f / 60.0f;  // frame time of headless runs
    bool fixedDtGiven = false;     // then windowed frames step it too
    uint64_t seed = 1;
    std::string dataDir;
    std::string logFile;
    bool verbose = false;  // the console shows debug lines too
    bool quiet = false;    // the console shows only warnings and errors
    std::string analyticsOut;
    std::string lang;
    std::string ads = "local";
    std::string sheetHost;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // The phone HUD from the start; the mouse plays one finger.
    bool touch = false;
    // Screen pixels the phone HUD keeps clear: left, bottom, right, top.
    std::vector<float> safeArea;
    // The navigation debug view from the start (F3 toggles it in play).
    bool navDebug = false;
    std::string script;
    std::string record;
    std::string summary;
    bool autopilot = false;
    bool profile = false;
    // Dead bots' bodies kept lying at once; 0: the device's default.
    int corpseCap = 0;
    std::vector<TimedShot> screenshots;
};

// Parses the command line; returns the exit code when the program should stop now (help, bad
// options), or nothing to go on.
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& out);
int RunApp(int argc, char** argv);
int RunWithOptions(const AppOptions& options);

}  // namespace Sandbox
