// Trigger volumes at scale: 500 of them (markers, interaction triggers, id triggers and
// show/hide volumes) spread over the sandbox level's walking routes, with 100 bots walking and
// running through them. The baseline is the same level with the same bots and no triggers, so
// the difference is what the triggers cost. Frames are timed on this thread's CPU clock, each
// repetition on a fresh level; allocations are counted per steady-state frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bench/SandboxCrowd.h"
#include "bench/ThreadClock.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "game/Bots/AttentionPoint.h"
#include "game/Bots/AttentionPoints.h"
#include "game/Bots/BotStates.h"
#include "game/triggers/CharacterTriggerEvent.h"
#include "game/triggers/TriggerInteraction.h"
#include "game/triggers/TriggerObjectById.h"
#include "game/ui/TriggerShowHide.h"

using namespace Engine;

namespace {

constexpr float Dt = 1.0f / 60.0f;
constexpr int WarmFrames = 360;  // past the level's timed start-ups (analytics begins 5 s in)
constexpr int MeasuredFrames = 300;
constexpr int Bots = 100;
constexpr int TriggerCount = 500;

struct Measured {
    double frameUs = 0;
    double allocsPerFrame = 0;
};

void AddTriggers(World& world, const std::vector<Ref<Bots::AttentionPoint>>& spots) {
    GameObject* root = world.CreateObject("BenchTriggers");
    const int layer = Layers::NameToLayer("Trigger");
    for (int i = 0; i < TriggerCount; ++i) {
        // Rings around the attention points, where the walking bots' paths start and end.
        const glm::vec3 centre = spots[static_cast<size_t>(i) % spots.size()]->GetTransform()->Position();
        const float a = static_cast<float>(i) * 2.39996f;
        const float r = 1.5f + 0.5f * static_cast<float>(i / static_cast<int>(spots.size()));
        GameObject* go = world.CreateObject("Trigger", root->GetTransform());
        go->SetLayer(layer);
        go->GetTransform()->SetPosition(centre + glm::vec3(r * std::cos(a), 1.0f, r * std::sin(a)));
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize({3, 2, 3});
        box->SetIsTrigger(true);
        switch (i % 4) {
            case 0: go->AddComponent<Triggers::CharacterTriggerEvent>(); break;
            case 1: go->AddComponent<Triggers::TriggerInteraction>(); break;
            case 2: go->AddComponent<Triggers::TriggerObjectById>()->SetKeys({"Ball"}); break;
            default: go->AddComponent<TriggerShowHide>(); break;
        }
    }
}

bool Run(bool withTriggers, Measured& out, std::string& error) {
    WorldOptions o;
    o.seed = 1;
    o.headless = true;
    World world(o);
    if (!Bench::LoadSandboxWithoutBots(world, error) || !Bench::PlaceCrowd(world, Bots, error)) return false;
    if (withTriggers) AddTriggers(world, Bots::AttentionPoints::Navigation(world)->Points());
    world.StepFrames(1, Dt);
    Bench::KeepCrowdMoving(world, true);
    world.StepFrames(WarmFrames, Dt);

    double cpu = 0;
    const uint64_t allocs0 = AllocCounter::Count();
    for (int f = 0; f < MeasuredFrames; ++f) {
        const double t0 = Bench::ThreadSeconds();
        world.Step(Dt);
        cpu += Bench::ThreadSeconds() - t0;
    }
    out.frameUs = 1e6 * cpu / MeasuredFrames;
    out.allocsPerFrame = static_cast<double>(AllocCounter::Count() - allocs0) / MeasuredFrames;
    return true;
}

constexpr int Runs = 3;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BmTriggersWithBots(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> with, without, allocs, baseAllocs;
        std::string error;
        for (int run = 0; run < Runs; ++run) {
            Measured t, b;
            if (!Run(true, t, error) || !Run(false, b, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            with.push_back(t.frameUs);
            without.push_back(b.frameUs);
            allocs.push_back(t.allocsPerFrame);
            baseAllocs.push_back(b.allocsPerFrame);
        }
        state.counters["trigger_frame_us"] = Median(with);
        state.counters["trigger_baseline_frame_us"] = Median(without);
        state.counters["trigger_cost_us"] = Median(with) - Median(without);
        // The goal is 0: crossing a trigger allocates nothing.
        state.counters["trigger_allocs_per_frame"] = Median(allocs);
        state.counters["trigger_baseline_allocs_per_frame"] = Median(baseAllocs);
    }
}
BENCHMARK(BmTriggersWithBots)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
