// 10,000 running tweens advanced once per frame: their cost, and heap allocations once the
// pool is warm (the target is none). Tweens end and are replaced all the time, as in a game
// where UI pulses, aim weights and loot-box shows come and go.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/core/AllocCounter.h"
#include "engine/core/Core.h"
#include "engine/tween/Tweens.h"

using namespace Engine;

namespace {

constexpr int TweenCount = 10000;
constexpr float Dt = 1.0f / 60.0f;

// Keeps one tween running per slot: each one's completion starts the next.
struct Churn {
    Tweens* tweens = nullptr;
    std::vector<Transform*> transforms;
    std::vector<float> values;
    uint32_t seed = 1;

    float Duration() {
        seed = seed * 1664525u + 1013904223u;
        return 0.3f + static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 1.7f;
    }

    void Start(int i) {
        const float d = Duration();
        Tween t;
        // Half on transforms (the four kinds the game uses most), half on plain values.
        if (i % 2 == 0) {
            Transform* tr = transforms[static_cast<size_t>(i / 2)];
            switch ((i / 2) % 4) {
                case 0: t = tweens->Scale(tr, (i % 3) ? 1.2f : 0.8f, d); break;
                case 1: t = tweens->MoveLocal(tr, {static_cast<float>(i % 7), 1, 0}, d); break;
                case 2: t = tweens->RotateBy(tr, {0, 90, 0}, d); break;
                default: t = tweens->Rotate(tr, Math::Euler(0, static_cast<float>(i % 360), 0), d); break;
            }
        } else {
            float* v = &values[static_cast<size_t>(i / 2)];
            t = tweens->To(
                nullptr, [v] { return *v; }, [v](float x) { *v = x; }, *v > 0.5f ? 0.0f : 1.0f, d);
        }
        t.SetEase(static_cast<Ease>(i % EaseCount)).OnComplete([this, i] { Start(i); });
    }
};

}  // namespace

static void BmTweens10000PerFrame(benchmark::State& state) {
    World world;
    Churn churn;
    churn.tweens = world.Get<Tweens>();
    for (int i = 0; i < TweenCount / 2; ++i) churn.transforms.push_back(world.CreateObject("Tweened")->GetTransform());
    churn.values.assign(TweenCount / 2, 0.0f);
    for (int i = 0; i < TweenCount; ++i) churn.Start(i);
    // Warm-up: the pool and the active list reach their working size.
    for (int i = 0; i < 240; ++i) churn.tweens->Update(Dt, Dt);

    uint64_t allocs = 0, frames = 0;
    double ns = 0;
    for (auto _ : state) {
        const uint64_t before = AllocCounter::Count();
        const auto t0 = std::chrono::steady_clock::now();
        churn.tweens->Update(Dt, Dt);
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        allocs += AllocCounter::Count() - before;
        ++frames;
    }
    state.counters["tween_ns"] = ns / static_cast<double>(frames);
    state.counters["tween_ns_per_tween"] = ns / static_cast<double>(frames) / TweenCount;
    state.counters["tween_allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["running_tweens"] = churn.tweens->ActiveCount();
}
BENCHMARK(BmTweens10000PerFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);
