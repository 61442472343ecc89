// The whole game frame in the sandbox level, headless, with the autopilot playing: as shipped,
// and with sixteen times its props spread around the originals. Frames are timed on
// this thread's CPU clock (a busy build machine's other work falls outside it), each phase on
// the frame profiler the run summary uses. Start-up is timed on the real executable, headless
// and with a window.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/FrameProfiler.h"
#include "bench/ThreadClock.h"
#include "engine/core/Core.h"
#include "engine/physics/PhysicsWorld.h"

extern char** environ;

using namespace Engine;

namespace {

constexpr float Dt = 1.0f / 60.0f;
// Pools reach their size and the level's timed start-ups
// (analytics begins 5 s in) are past: steady frames only.
constexpr int WarmFrames = 360;
constexpr int MeasuredFrames = 600;
// The copies are dropped among the originals and among each other: heaps that take many seconds
// to come to rest (rolling balls last longest). The frame "with 16x props" is the level with
// them lying about, as the shipped level's props lie about after its start, so the warm-up goes
// on until no more than this many bodies are awake (the level's own: the player's body and
// puppet, the ball yard, a few props the bots keep knocking), for at most a minute.
constexpr int SettledAwakeBodies = 100;
constexpr int MostSettleFrames = 3600;

using Bench::ThreadSeconds;

// Each prop of the level gets `copies` more of itself on a spiral around it, a little above the
// ground, so the level holds that many times its props spread as the designers spread them.
void MultiplyProps(World& world, int copies) {
    GameObject* props = world.Find("Props");
    if (!props) return;
    const std::vector<Transform*> originals = props->GetTransform()->Children();
    for (Transform* t : originals) {
        for (int k = 1; k <= copies; ++k) {
            GameObject* copy = Instantiate(*t->GetGameObject(), props->GetTransform());
            const float a = static_cast<float>(k) * 2.39996f;  // golden angle: no two copies line up
            const float r = 1.2f + 0.35f * static_cast<float>(k);
            copy->GetTransform()->SetPosition(t->Position() + glm::vec3(r * std::cos(a), 0.3f, r * std::sin(a)));
        }
    }
}

void RunLevel(benchmark::State& state, int copies, const char* prefix) {
    for (auto _ : state) {
        // A fresh level for every repetition, so repetitions are independent measurements.
        state.PauseTiming();
        WorldOptions o;
        o.seed = 1;
        o.headless = true;
        World world(o);
        const LoadResult loaded = LoadScene(world, "levels/sandbox.json");
        if (!loaded) {
            state.SkipWithError(loaded.error.c_str());
            return;
        }
        MultiplyProps(world, copies);
        Sandbox::Autopilot autopilot(world);
        world.StepFrames(WarmFrames, Dt);
        const PhysicsWorld* physics = world.Get<PhysicsWorld>();
        for (int f = 0; f < MostSettleFrames && physics->Stats().awakeBodies > SettledAwakeBodies; f += 60)
            world.StepFrames(60, Dt);
        state.counters[std::string(prefix) + "awake_bodies_at_start"] = physics->Stats().awakeBodies;
        Sandbox::FrameProfiler profiler(world);
        state.ResumeTiming();
        double cpu = 0;
        for (int f = 0; f < MeasuredFrames; ++f) {
            profiler.BeginFrame();
            const double t0 = ThreadSeconds();
            world.Step(Dt);
            cpu += ThreadSeconds() - t0;
            profiler.EndFrame();
        }
        const std::string p = prefix;
        state.counters[p + "frame_us"] = 1e6 * cpu / MeasuredFrames;
        for (int i = 0; i < static_cast<int>(Sandbox::ProfilePhase::Count); ++i) {
            const auto phase = static_cast<Sandbox::ProfilePhase>(i);
            state.counters[p + Sandbox::ProfilePhaseName(phase) + "_us"] = profiler.Phase(phase).Mean();
        }
        state.counters[p + "physics_p99_us"] = profiler.Phase(Sandbox::ProfilePhase::Physics).Percentile(99);
        state.counters[p + "allocs_per_frame"] = profiler.Allocations().Mean();
    }
}

void BmFrameSandboxLevel(benchmark::State& state) {
    RunLevel(state, 0, "sandbox_");
    // The level played by the autopilot past its start-ups: the steady frames of a round.
    if (state.counters.count("sandbox_allocs_per_frame"))
        state.counters["allocs_per_frame_gameplay"] = state.counters["sandbox_allocs_per_frame"];
}
BENCHMARK(BmFrameSandboxLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

void BmFrameSandboxLevel16xProps(benchmark::State& state) {
    RunLevel(state, 15, "16x_props_");
    // The headline figure under the name the goals use.
    if (state.counters.count("16x_props_frame_us"))
        state.counters["frame_us_16x_props"] = state.counters["16x_props_frame_us"];
}
BENCHMARK(BmFrameSandboxLevel16xProps)->Iterations(1)->Unit(benchmark::kMillisecond);

// The executable next to this one: build/bench/bench -> build/app/sandbox. SANDBOX_STARTUP_EXE
// names another build's (the figure of a change is compared with its parent's).
std::string SandboxExecutable() {
    std::error_code ec;
    if (const char* other = std::getenv("SANDBOX_STARTUP_EXE"); other && *other)
        return std::filesystem::exists(other, ec) ? std::string(other) : std::string();
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const auto app = self.parent_path().parent_path() / "app" / "sandbox";
    return std::filesystem::exists(app, ec) ? app.string() : std::string();
}

std::string TempFolder(const std::string& what) {
    static int counter = 0;
    return (std::filesystem::temp_directory_path() /
            ("sandbox-startup-" + what + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
        .string();
}

// A display for the windowed runs: the one this benchmark runs under, else an Xvfb of its own
// (started once, stopped at exit), so the figure needs no wrapper.
class Display {
public:
    ~Display() {
        if (_server > 0) {
            kill(_server, SIGTERM);
            waitpid(_server, nullptr, 0);
        }
    }
    // The DISPLAY value, or empty when there is none and none could be started.
    const std::string& Name() {
        if (!_name.empty() || _tried) return _name;
        _tried = true;
        if (const char* d = std::getenv("DISPLAY"); d && *d) return _name = d;
        int fds[2];
        if (pipe(fds) != 0) return _name;
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x800x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const bool started = posix_spawnp(&_server, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (!started) {
            _server = 0;
            close(fds[0]);
            return _name;
        }
        // The server writes its display number once it accepts clients.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
        close(fds[0]);
        if (!number.empty()) _name = ":" + number;
        return _name;
    }

private:
    pid_t _server = 0;
    bool _tried = false;
    std::string _name;
};

Display g_display;

struct StartupTimes {
    double firstFrame = 0;  // launch to the app's line after its first (presented) frame; 0 if none came
    double exit = 0;        // launch to exit, shutdown included
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Wall times of runs of one frame: process start, registration, the level and what it needs,
// the first frame (read off the app's start-up line on its console, written as that frame is
// out), then shutdown: the medians of seven launches, each timed on its own. A windowed run's
// first frame is presented on the display (the start screen, as a player starting the game sees
// it). `freshData` gives every launch an empty data folder (a first start: nothing cached yet);
// without it the launches share one, as a player's starts do, and the first one, which fills the
// cache, is left out.
StartupTimes MedianStartup(benchmark::State& state, bool windowed, bool freshData) {
    const std::string exe = SandboxExecutable();
    if (exe.empty()) {
        state.SkipWithError("no app/sandbox beside the benchmark");
        return {};
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).substr(0, 8) != "DISPLAY=") env.emplace_back(*e);
    if (windowed) {
        const std::string& display = g_display.Name();
        if (display.empty()) {
            state.SkipWithError("no display and no Xvfb to start one");
            return {};
        }
        env.push_back("DISPLAY=" + display);
        env.emplace_back("ALSOFT_DRIVERS=null");
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> folders;
    std::vector<double> firstFrames, exits;
    const int launches = freshData ? 7 : 8;
    for (auto _ : state) {
        const std::string shared = TempFolder("shared");
        folders.push_back(shared);
        for (int i = 0; i < launches; ++i) {
            const std::string dataDir = freshData ? TempFolder("fresh") : shared;
            if (freshData) folders.push_back(dataDir);
            std::vector<std::string> args = {exe, "--seconds", "0", "--verbose", "--data-dir", dataDir};
            if (!windowed) args.insert(args.begin() + 1, "--headless");
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            int fds[2];
            if (pipe(fds) != 0) {
                state.SkipWithError("no pipe for the app's console");
                return {};
            }
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addclose(&actions, fds[0]);
            posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            const auto t0 = std::chrono::steady_clock::now();
            pid_t pid = 0;
            const bool started = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
            posix_spawn_file_actions_destroy(&actions);
            close(fds[1]);
            if (!started) {
                close(fds[0]);
                state.SkipWithError("cannot start app/sandbox");
                return {};
            }
            auto since = [&t0] {
                return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            };
            double firstFrame = 0;
            std::string console;
            char buffer[4096];
            for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
                console.append(buffer, static_cast<size_t>(n));
                if (firstFrame == 0 && console.find("Start-up: first frame") != std::string::npos) firstFrame = since();
            }
            close(fds[0]);
            int status = 0;
            waitpid(pid, &status, 0);
            const double exit = since();
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                state.SkipWithError("app/sandbox failed");
                return {};
            }
            if (freshData || i > 0) {
                exits.push_back(exit);
                if (firstFrame > 0) firstFrames.push_back(firstFrame);
            }
        }
    }
    std::error_code ec;
    for (const std::string& f : folders) std::filesystem::remove_all(f, ec);
    return {Median(firstFrames), Median(exits)};
}

// A build from before the start-up line reports only its exit times.
void Report(benchmark::State& state, const StartupTimes& t, const std::string& firstFrame, const std::string& exit) {
    if (t.firstFrame > 0) state.counters[firstFrame] = t.firstFrame;
    if (t.exit > 0) state.counters[exit] = t.exit;
}

void BmStartupHeadless(benchmark::State& state) {
    Report(state, MedianStartup(state, false, false), "startup_ms_headless_first_frame", "startup_ms_headless");
}
BENCHMARK(BmStartupHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

void BmStartupHeadlessFirstRun(benchmark::State& state) {
    Report(state, MedianStartup(state, false, true), "startup_ms_headless_first_run_first_frame",
           "startup_ms_headless_first_run");
}
BENCHMARK(BmStartupHeadlessFirstRun)->Iterations(1)->Unit(benchmark::kMillisecond);

void BmStartupWindowed(benchmark::State& state) {
    Report(state, MedianStartup(state, true, false), "startup_ms_windowed", "startup_ms_windowed_to_exit");
}
BENCHMARK(BmStartupWindowed)->Iterations(1)->Unit(benchmark::kMillisecond);

void BmStartupWindowedFirstRun(benchmark::State& state) {
    Report(state, MedianStartup(state, true, true), "startup_ms_windowed_first_run",
           "startup_ms_windowed_first_run_to_exit");
}
BENCHMARK(BmStartupWindowedFirstRun)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
