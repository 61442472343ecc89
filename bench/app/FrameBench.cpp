// The whole game frame in the sandbox level, headless, with the autopilot playing: as shipped,
// and with sixteen times its props spread around the originals. Frames are timed on
// this thread's CPU clock (a busy build machine's other work falls outside it), each phase on
// the frame profiler the run summary uses. Start-up is timed on the real executable.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// The executable next to this one: build/bench/bench -> build/app/sandbox.
std::string SandboxExecutable() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const auto app = self.parent_path().parent_path() / "app" / "sandbox";
    return std::filesystem::exists(app, ec) ? app.string() : std::string();
}

// Wall time from launch to exit of a headless run of one frame: process start, registration,
// the level and its sounds, the first frame, shutdown. The median of seven launches.
void BmStartupHeadless(benchmark::State& state) {
    const std::string exe = SandboxExecutable();
    if (exe.empty()) {
        state.SkipWithError("no app/sandbox beside the benchmark");
        return;
    }
    const std::string dataDir =
        (std::filesystem::temp_directory_path() / ("sandbox-startup-" + std::to_string(getpid()))).string();
    std::vector<std::string> args = {exe, "--headless", "--seconds", "0", "--quiet", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<double> ms;
    for (auto _ : state) {
        for (int i = 0; i < 7; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            pid_t pid = 0;
            if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
                state.SkipWithError("cannot start app/sandbox");
                return;
            }
            int status = 0;
            waitpid(pid, &status, 0);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                state.SkipWithError("app/sandbox failed");
                return;
            }
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    std::nth_element(ms.begin(), ms.begin() + static_cast<long>(ms.size() / 2), ms.end());
    state.counters["startup_ms_headless"] = ms[ms.size() / 2];
}
BENCHMARK(BmStartupHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
