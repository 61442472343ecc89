// The physics side of trigger volumes alone: 500 static trigger boxes on the trigger layer and
// 100 kinematic capsules (the bots' bump bodies) walking circles through them, every step
// placed by their Transforms as the crowd places the bots. The baseline is the same walkers
// with no triggers; frames are one physics step each, timed on this thread's CPU clock, each
// repetition in a fresh world, the median of three.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/ThreadClock.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"

using namespace Engine;

namespace {

constexpr float Tick = 0.02f;
constexpr int Walkers = 100;
constexpr int Volumes = 500;
constexpr int WarmSteps = 100;
constexpr int MeasuredSteps = 500;
constexpr float Field = 80;  // metres across

struct Measured {
    double stepUs = 0;
    double allocsPerStep = 0;
    int triggerEvents = 0;
};

// Counts what the walkers' capsules report, so the events are delivered as in the game.
class Counter final : public Component {
public:
    void OnTriggerEnter(Collider&) override { ++*count; }
    void OnTriggerExit(Collider&) override { ++*count; }
    int* count = nullptr;
};

glm::vec3 WalkerPosition(int i, int step) {
    const float centreX = std::fmod(static_cast<float>(i) * 7.31f, Field) - Field / 2;
    const float centreZ = std::fmod(static_cast<float>(i) * 13.7f, Field) - Field / 2;
    const float radius = 3.0f + static_cast<float>(i % 7);
    // About walking pace: 1.5 m/s round the circle.
    const float angle = static_cast<float>(i) + 1.5f * Tick * static_cast<float>(step) / radius;
    return {centreX + radius * std::cos(angle), 1.0f, centreZ + radius * std::sin(angle)};
}

Measured Run(bool withTriggers) {
    WorldOptions o;
    o.seed = 1;
    o.headless = true;
    o.fixedDeltaTime = Tick;
    World world(o);
    GameObject* ground = world.CreateObject("Ground");
    ground->GetTransform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    ground->SetStatic(true);
    int events = 0;
    if (withTriggers) {
        const int layer = Layers::NameToLayer("Trigger");
        GameObject* root = world.CreateObject("Volumes");
        for (int i = 0; i < Volumes; ++i) {
            GameObject* go = world.CreateObject("Volume", root->GetTransform());
            go->SetLayer(layer);
            const float a = static_cast<float>(i) * 2.39996f;
            const float r = Field / 2 * std::sqrt(static_cast<float>(i) / Volumes);
            go->GetTransform()->SetPosition({r * std::cos(a), 1, r * std::sin(a)});
            auto* box = go->AddComponent<BoxCollider>();
            box->SetSize({3, 2, 3});
            box->SetIsTrigger(true);
        }
    }
    std::vector<Transform*> walkers;
    const int botLayer = Layers::NameToLayer("Bot");
    for (int i = 0; i < Walkers; ++i) {
        GameObject* go = world.CreateObject("Walker");
        go->SetLayer(botLayer);
        go->GetTransform()->SetPosition(WalkerPosition(i, 0));
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.34f);
        capsule->SetHeight(1.8f);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
        go->AddComponent<Counter>()->count = &events;
        walkers.push_back(go->GetTransform());
    }
    int step = 0;
    auto stepOnce = [&] {
        ++step;
        for (int i = 0; i < Walkers; ++i) walkers[static_cast<size_t>(i)]->SetPosition(WalkerPosition(i, step));
        world.Step(Tick);
    };
    for (int s = 0; s < WarmSteps; ++s) stepOnce();
    Measured m;
    const int events0 = events;
    const uint64_t allocs0 = AllocCounter::Count();
    const double t0 = Bench::ThreadSeconds();
    for (int s = 0; s < MeasuredSteps; ++s) stepOnce();
    m.stepUs = 1e6 * (Bench::ThreadSeconds() - t0) / MeasuredSteps;
    m.allocsPerStep = static_cast<double>(AllocCounter::Count() - allocs0) / MeasuredSteps;
    m.triggerEvents = events - events0;
    return m;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BmTriggerVolumesPhysics(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> with, without, allocs;
        int events = 0;
        for (int run = 0; run < 3; ++run) {
            const Measured t = Run(true);
            const Measured b = Run(false);
            with.push_back(t.stepUs);
            without.push_back(b.stepUs);
            allocs.push_back(t.allocsPerStep);
            events = t.triggerEvents;
        }
        state.counters["trigger_volumes_step_us"] = Median(with);
        state.counters["trigger_volumes_baseline_step_us"] = Median(without);
        state.counters["trigger_volumes_cost_us"] = Median(with) - Median(without);
        state.counters["trigger_volumes_allocs_per_step"] = Median(allocs);
        // Enters and exits in the measured steps: the same work on both sides of a change.
        state.counters["trigger_volumes_events"] = events;
    }
}
BENCHMARK(BmTriggerVolumesPhysics)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
