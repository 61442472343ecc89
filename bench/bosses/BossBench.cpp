// A boss fight at scale in the sandbox level, headless: the level's own bots replaced by 100
// bots wandering round the attention points, the boss released among them, then raging: its
// heavy attack and its salvo of ten bombs thrown and in the air. Frames are timed on this
// thread's CPU clock from the first throw until the first bomb bursts; allocations are counted
// over the same frames, over as many frames of the boss patrolling among the bots, and over as
// many with the boss still in its cage.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bench/SandboxCrowd.h"
#include "bench/ThreadClock.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/Core.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/Bots/AttentionPoint.h"
#include "game/Bots/AttentionPoints.h"
#include "game/Bots/BotStates.h"
#include "game/bosses/BossActivator.h"
#include "game/bosses/BossBehaviour.h"

using namespace Engine;

namespace {

constexpr float Dt = 1.0f / 60.0f;
constexpr int Bots = 100;
constexpr int WarmFrames = 360;  // past the level's timed start-ups (analytics begins 5 s in)
// From the first throw (1 s into the rage) to the first burst (its fuse is 2.2 s).
constexpr int SalvoFrames = 130;

using Bench::ThreadSeconds;

struct Measured {
    double frameMs = 0;
    double allocsPerFrame = 0;
    double patrolAllocsPerFrame = 0;
    double cagedAllocsPerFrame = 0;
    int thrown = 0;
};

bool RunFight(Measured& out, std::string& error) {
    WorldOptions o;
    o.seed = 1;
    o.headless = true;
    World world(o);
    if (!Bench::LoadSandboxWithoutBots(world, error)) return false;
    BossActivator* activator = BossActivator::Find(world);
    BossBehaviour* boss = activator ? activator->CurrentBoss() : nullptr;
    if (!boss) {
        error = "the level has no boss";
        return false;
    }
    if (!Bench::PlaceCrowd(world, Bots, error)) return false;
    world.StepFrames(1, Dt);
    Bench::KeepCrowdMoving(world, false);

    // The same bots with the boss still caged, for what the boss adds to the count.
    world.StepFrames(WarmFrames, Dt);
    uint64_t allocs0 = AllocCounter::Count();
    world.StepFrames(SalvoFrames, Dt);
    out.cagedAllocsPerFrame = static_cast<double>(AllocCounter::Count() - allocs0) / SalvoFrames;

    // Out of its cage and among the bots round the first attention point, as after its release.
    boss->SetEnabled(true);
    world.StepFrames(1, Dt);
    const glm::vec3 first = Bots::AttentionPoints::Navigation(world)->Points()[0]->GetTransform()->Position();
    if (NavPathAgent* agent = boss->Agent()) agent->Warp(first + glm::vec3(4, 0, 0));
    world.StepFrames(WarmFrames, Dt);

    allocs0 = AllocCounter::Count();
    world.StepFrames(SalvoFrames, Dt);
    out.patrolAllocsPerFrame = static_cast<double>(AllocCounter::Count() - allocs0) / SalvoFrames;

    boss->GetStateMachine().SetState<BossBehaviour::Rage>();
    if (!boss->GetStateMachine().IsIn<BossBehaviour::Rage>()) {
        error = "the boss found no one to rage at";
        return false;
    }
    world.StepFrames(static_cast<int>(std::lround(boss->SRage()->CastDelay() / Dt)) - 1, Dt);
    const int thrown0 = boss->ThrownCount();
    double cpu = 0;
    allocs0 = AllocCounter::Count();
    for (int f = 0; f < SalvoFrames; ++f) {
        const double t0 = ThreadSeconds();
        world.Step(Dt);
        cpu += ThreadSeconds() - t0;
    }
    out.frameMs = 1e3 * cpu / SalvoFrames;
    out.allocsPerFrame = static_cast<double>(AllocCounter::Count() - allocs0) / SalvoFrames;
    out.thrown = boss->ThrownCount() - thrown0;
    return true;
}

void BmBossFight(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<Measured> runs;
        std::string error;
        for (int run = 0; run < 3; ++run) {
            Measured m;
            if (!RunFight(m, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            runs.push_back(m);
        }
        std::sort(runs.begin(), runs.end(), [](const Measured& a, const Measured& b) { return a.frameMs < b.frameMs; });
        const Measured& m = runs[1];
        state.counters["boss_frame_ms"] = m.frameMs;
        state.counters["boss_allocs_per_frame"] = m.allocsPerFrame;
        state.counters["boss_patrol_allocs_per_frame"] = m.patrolAllocsPerFrame;
        state.counters["boss_caged_allocs_per_frame"] = m.cagedAllocsPerFrame;
        state.counters["boss_salvo_thrown"] = m.thrown;
    }
}
BENCHMARK(BmBossFight)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
