// The ragdoll budget at work: 60 bots of the sandbox level's crowd killed in one frame. Each run
// is a fresh level (the crowd walks for six seconds first, so its paths, pools and the level's
// timed start-ups are behind it) and is measured on this thread's CPU clock in four parts: the
// 60 walking just before (the baseline: the same bots, alive), the first 1.5 s of the fall, and
// the steady frames once every ragdoll left lies asleep, with the cap above the 60 (every corpse
// lies) and at the desktop default (the oldest 28 fade out at once and the cap holds 32).
// Allocations are counted per steady frame; the corpses' ten seconds are never reached.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/FrameProfiler.h"
#include "bench/SandboxCrowd.h"
#include "bench/ThreadClock.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/Core.h"
#include "game/Bots/BotBehaviour.h"
#include "game/Bots/BotHealth.h"
#include "game/Bots/RagdollBudget.h"

using namespace Engine;

namespace {

constexpr float Dt = 1.0f / 60.0f;
constexpr int Killed = 60;
constexpr int WarmFrames = 360;
constexpr int WalkFrames = 90;
constexpr int FallFrames = 90;
constexpr int SteadyFrames = 90;
constexpr float MaxSettleSeconds = 7.0f;  // with the steady frames, short of the corpses' removal

using Bench::ThreadSeconds;

constexpr int Phases = static_cast<int>(Sandbox::ProfilePhase::Count);

struct Run {
    double walkUs = 0, fallUs = 0, steadyUs = 0;
    double fallPhaseUs[Phases] = {}, steadyPhaseUs[Phases] = {};
    double steadyAllocs = 0;
    double settleSeconds = 0;
    Bots::RagdollBudgetCounts steady;
};

// The mean frame on this thread's CPU clock, in µs; with `outPhases`, the mean of each phase too.
double Frames(World& world, int frames, uint64_t* outAllocs = nullptr, double* outPhases = nullptr) {
    Sandbox::FrameProfiler profiler(world);
    const uint64_t a0 = AllocCounter::Count();
    double cpu = 0;
    for (int f = 0; f < frames; ++f) {
        profiler.BeginFrame();
        const double t0 = ThreadSeconds();
        world.Step(Dt);
        cpu += ThreadSeconds() - t0;
        profiler.EndFrame();
    }
    if (outAllocs) *outAllocs = AllocCounter::Count() - a0;
    if (outPhases)
        for (int i = 0; i < Phases; ++i) outPhases[i] = profiler.Phase(static_cast<Sandbox::ProfilePhase>(i)).Mean();
    return 1e6 * cpu / frames;
}

bool RunOnce(int cap, Run& out, std::string& error) {
    WorldOptions o;
    o.seed = 1;
    o.headless = true;
    World world(o);
    if (!Bench::LoadSandboxWithoutBots(world, error) || !Bench::PlaceCrowd(world, Killed, error)) return false;
    Bots::RagdollBudget& budget = Bots::RagdollBudget::Of(world);
    budget.SetCorpseCap(cap);
    world.StepFrames(1, Dt);
    Bench::KeepCrowdMoving(world, true);
    world.StepFrames(WarmFrames, Dt);
    out.walkUs = Frames(world, WalkFrames);

    for (Bots::BotBehaviour* bot : world.FindObjectsOfType<Bots::BotBehaviour>())
        if (Bots::BotHealth* health = bot->GetHealth()) health->Kill();
    out.fallUs = Frames(world, FallFrames, nullptr, out.fallPhaseUs);

    int frames = FallFrames;
    for (; frames * Dt < MaxSettleSeconds; ++frames) {
        const Bots::RagdollBudgetCounts c = budget.Count();
        if (c.fading == 0 && c.awake == 0) break;
        world.Step(Dt);
    }
    out.settleSeconds = frames * Dt;
    uint64_t allocs = 0;
    out.steadyUs = Frames(world, SteadyFrames, &allocs, out.steadyPhaseUs);
    out.steadyAllocs = static_cast<double>(allocs) / SteadyFrames;
    out.steady = budget.Count();
    return true;
}

// Three fresh levels; the median run by its steady frame counts.
void BmSixtyKilledAtOnce(benchmark::State& state) {
    const int cap = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<Run> runs;
        std::string error;
        for (int i = 0; i < 3; ++i) {
            Run run;
            if (!RunOnce(cap, run, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            runs.push_back(run);
        }
        std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.steadyUs < b.steadyUs; });
        const Run& m = runs[1];
        state.counters["walking_frame_us"] = m.walkUs;
        state.counters["falling_frame_us"] = m.fallUs;
        state.counters["steady_frame_us"] = m.steadyUs;
        state.counters["steady_allocs_per_frame"] = m.steadyAllocs;
        state.counters["settle_s"] = m.settleSeconds;
        state.counters["corpses"] = m.steady.corpses;
        state.counters["asleep"] = m.steady.asleep;
        state.counters["awake"] = m.steady.awake;
        for (int i = 0; i < Phases; ++i) {
            const std::string phase = Sandbox::ProfilePhaseName(static_cast<Sandbox::ProfilePhase>(i));
            state.counters["falling_" + phase + "_us"] = m.fallPhaseUs[i];
            state.counters["steady_" + phase + "_us"] = m.steadyPhaseUs[i];
        }
    }
}
BENCHMARK(BmSixtyKilledAtOnce)
    ->Arg(Bots::RagdollBudget::MaxCorpseCap)
    ->Arg(Bots::RagdollBudget::DesktopCorpseCap)
    ->Arg(Bots::RagdollBudget::PhoneCorpseCap)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
