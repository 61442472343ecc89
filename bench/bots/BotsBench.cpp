// Bots at scale in the sandbox level, headless: 25, 100 and 200 bots wandering between the
// level's attention points (walking and running, on their agents, animated, with their bump
// bodies and frozen ragdolls), the puppet player standing by. Each count is a fresh level in the
// same run, so the scaling ratio compares like with like; frames are timed on this thread's
// CPU clock, and allocations are counted per steady-state frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "app/FrameProfiler.h"
#include "bench/SandboxCrowd.h"
#include "bench/ThreadClock.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/Core.h"
#include "game/Bots/AttentionPoint.h"
#include "game/Bots/AttentionPoints.h"
#include "game/Bots/BotBehaviour.h"
#include "game/Bots/BotStates.h"

using namespace Engine;

namespace {

constexpr float Dt = 1.0f / 60.0f;
// The bots get their first paths, pools reach their size, and the level's timed start-ups are
// past (analytics begins 5 s in): steady frames only.
constexpr int WarmFrames = 360;
constexpr int MeasuredFrames = 300;

using Bench::ThreadSeconds;

struct Measured {
    double frameMs = 0;
    double phaseUs[static_cast<int>(Sandbox::ProfilePhase::Count)] = {};
    double allocsPerFrame = 0;
    int bots = 0;
    int down = 0;  // bots lying as ragdolls when the measured frames end
    double heldPoses = 0;
};

// The level as shipped, its own bots removed, then `count` bots spread over rings around the
// attention points, every one set to walk (or, one in three, run) for the whole run. With
// `ragdolls`, that many of them (spread over the crowd) are knocked down at once when the
// measured frames begin, and lie as ragdolls through them: falling, settling, at rest.
bool RunBots(int count, Measured& out, std::string& error, int ragdolls = 0) {
    WorldOptions o;
    o.seed = 1;
    o.headless = true;
    World world(o);
    if (!Bench::LoadSandboxWithoutBots(world, error) || !Bench::PlaceCrowd(world, count, error)) return false;
    world.StepFrames(1, Dt);
    Bench::KeepCrowdMoving(world, true);
    const int bots = static_cast<int>(world.FindObjectsOfType<Bots::BotStates>().size());
    world.StepFrames(WarmFrames, Dt);
    if (ragdolls > 0) {
        const std::vector<Bots::BotBehaviour*> brains = world.FindObjectsOfType<Bots::BotBehaviour>();
        const size_t every = std::max<size_t>(1, brains.size() / static_cast<size_t>(ragdolls));
        int down = 0;
        for (size_t i = 0; i < brains.size() && down < ragdolls; i += every, ++down) brains[i]->DeactivateWithRagdoll();
    }
    Sandbox::FrameProfiler profiler(world);
    double cpu = 0;
    const uint64_t allocs0 = AllocCounter::Count();
    for (int f = 0; f < MeasuredFrames; ++f) {
        profiler.BeginFrame();
        const double t0 = ThreadSeconds();
        world.Step(Dt);
        cpu += ThreadSeconds() - t0;
        profiler.EndFrame();
        if (const AnimationSystem* animation = world.Get<AnimationSystem>()) out.heldPoses += animation->HeldPoses();
    }
    out.heldPoses /= MeasuredFrames;
    for (int i = 0; i < static_cast<int>(Sandbox::ProfilePhase::Count); ++i)
        out.phaseUs[i] = profiler.Phase(static_cast<Sandbox::ProfilePhase>(i)).Mean();
    out.frameMs = 1e3 * cpu / MeasuredFrames;
    out.allocsPerFrame = static_cast<double>(AllocCounter::Count() - allocs0) / MeasuredFrames;
    out.bots = bots;
    out.down = 0;
    for (Bots::BotBehaviour* brain : world.FindObjectsOfType<Bots::BotBehaviour>())
        out.down += brain->IsActive() ? 0 : 1;
    return true;
}

// Each count runs three times, each on a fresh level, interleaved (25, 100, 200, 25, ...), and
// the median run counts: a busy machine's bad spell then spoils one run, not the ratio.
constexpr int Runs = 3;

const Measured& Median(std::vector<Measured>& runs) {
    std::sort(runs.begin(), runs.end(), [](const Measured& a, const Measured& b) { return a.frameMs < b.frameMs; });
    return runs[runs.size() / 2];
}

void BmBotsWandering(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<Measured> r25, r100, r200, rDown;
        std::string error;
        for (int run = 0; run < Runs; ++run) {
            Measured m25, m100, m200, mDown;
            if (!RunBots(25, m25, error) || !RunBots(100, m100, error) || !RunBots(200, m200, error) ||
                !RunBots(200, mDown, error, 30)) {
                state.SkipWithError(error.c_str());
                return;
            }
            r25.push_back(m25);
            r100.push_back(m100);
            r200.push_back(m200);
            rDown.push_back(mDown);
        }
        // The scale goal: 200 bots with 30 of them down as ragdolls, in one 60 fps frame.
        const Measured& down = Median(rDown);
        state.counters["bots_200_ragdolls_30_frame_ms"] = down.frameMs;
        state.counters["bots_200_ragdolls_30_allocs_per_frame"] = down.allocsPerFrame;
        state.counters["frame_ms_200_bots_30_ragdolls"] = down.frameMs;
        const Measured& m25 = Median(r25);
        const Measured& m100 = Median(r100);
        const Measured& m200 = Median(r200);
        state.counters["bots_frame_ms_25"] = m25.frameMs;
        state.counters["bots_frame_ms_100"] = m100.frameMs;
        state.counters["bots_frame_ms_200"] = m200.frameMs;
        state.counters["bots_scaling_200_vs_100"] = m200.frameMs / m100.frameMs;
        state.counters["scaling_200_vs_100"] = m200.frameMs / m100.frameMs;
        // Models out of the camera's view hold their pose; this many on an average frame.
        state.counters["bots_100_held_poses"] = m100.heldPoses;
        state.counters["bots_200_held_poses"] = m200.heldPoses;
        state.counters["bots_allocs_per_frame"] = m100.allocsPerFrame;
        state.counters["bots_spawned_200"] = m200.bots;
        state.counters["bots_down_100"] = m100.down;
        state.counters["bots_down_200"] = m200.down;
        // Where the 200 bots' frame goes, phase by phase.
        for (int i = 0; i < static_cast<int>(Sandbox::ProfilePhase::Count); ++i)
            state.counters[std::string("bots_200_") + Sandbox::ProfilePhaseName(static_cast<Sandbox::ProfilePhase>(i)) +
                           "_us"] = m200.phaseUs[i];
        for (int i = 0; i < static_cast<int>(Sandbox::ProfilePhase::Count); ++i)
            state.counters[std::string("bots_100_") + Sandbox::ProfilePhaseName(static_cast<Sandbox::ProfilePhase>(i)) +
                           "_us"] = m100.phaseUs[i];
    }
}
BENCHMARK(BmBotsWandering)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
