// Animation sampling cost: 50 humanoids, each blending idle, walk and run by speed on the
// base layer and an aim pose on an upper-body layer, evaluated as the frame loop does.
// Reports the cost per animated bone per frame and the allocations of a steady frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Blend1DState.h"
#include "engine/anim/BodyMask.h"
#include "engine/anim/Humanoid.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/Core.h"

using namespace Engine;

namespace {

constexpr int Models = 50;

struct Crowd {
    std::vector<AnimationPlayer*> players;
    std::vector<Blend1DState*> blends;
};

// Lays the models out in rows of ten, 2 units apart, and gives them the same four clips, loaded
// once before the loop. Each model has its own player and blend state.
Crowd MakeCrowd(World& world) {
    Crowd c;
    auto idle = world.Assets().Load<AnimationClip>("clips/humanoid/idle.anim");
    auto walk = world.Assets().Load<AnimationClip>("clips/humanoid/walk.anim");
    auto run = world.Assets().Load<AnimationClip>("clips/humanoid/run.anim");
    auto aim = world.Assets().Load<AnimationClip>("clips/humanoid/aim_rifle_forward.anim");
    for (int i = 0; i < Models; ++i) {
        GameObject* go = world.CreateObject("Model");
        go->GetTransform()->SetPosition({static_cast<float>(i % 10) * 2.0f, 0, static_cast<float>(i / 10) * 2.0f});
        Humanoid::Create(*go);
        auto* p = go->AddComponent<AnimationPlayer>();
        p->FloatId("LeftFootIK");
        p->FloatId("RightFootIK");
        Blend1DState& b = p->CreateBlend1D();
        b.AddClip(idle, 0.0f, false);
        b.AddClip(walk, 0.3f);
        b.AddClip(run, 1.0f);
        // Spreads the parameter from 0.15 to 0.836 so that no model sits exactly on a clip's
        // threshold: models 0 to 10 (up to 0.29) fall between idle and walk, 11 to 49 (from 0.304)
        // between walk and run.
        b.SetParameter(0.15f + 0.7f * static_cast<float>(i) / Models);
        p->Play(b);
        p->Layer(1).SetMask(BodyMask::UpperBody());
        p->Layer(1).Play(aim);
        p->Layer(1).SetWeight(0.6f);
        c.players.push_back(p);
        c.blends.push_back(&b);
    }
    return c;
}

void BmAnimationSampling(benchmark::State& state) {
    World world;
    Crowd crowd = MakeCrowd(world);
    AnimationSystem* system = world.Get<AnimationSystem>();
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 120; ++i) system->Step(dt);  // warm up: buffers sized, states bound
    int64_t frames = 0;
    double ns = 0.0;
    uint64_t allocs = 0;
    for (auto _ : state) {
        // The allocation count is read before the clock starts and again after it stops, so
        // reading it adds nothing to the measured time.
        const uint64_t a0 = AllocCounter::Count();
        const auto t0 = std::chrono::steady_clock::now();
        // Steps the animation system alone rather than the world, which keeps other systems' work
        // out of the figures.
        system->Step(dt);
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        allocs += AllocCounter::Count() - a0;
        ++frames;
    }
    // Bones of the whole crowd in one frame. Both time figures are averages over all measured
    // frames: a mean frame of 100 microseconds would give 2 per model.
    const double bones = static_cast<double>(Models) * HumanBoneCount;
    state.counters["anim_ns_per_bone"] = ns / (static_cast<double>(frames) * bones);
    state.counters["anim_us_per_model"] = ns / 1000.0 / (static_cast<double>(frames) * Models);
    state.counters["anim_allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
// The fixed count makes every run cover the same stretch of animation: 600 frames of 1/60 s, ten
// seconds after the two of warm-up.
BENCHMARK(BmAnimationSampling)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
