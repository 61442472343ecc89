// The player in a level, walking: frame cost of locomotion, animation, puppet and IK together,
// and heap allocations per steady-state frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/AllocCounter.h"
#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"

using namespace Engine;

static void BmPlayerWalking(benchmark::State& state) {
    World world;
    const Json level = {
        {"objects", Json::array({
                        {{"name", "Ground"},
                         {"layer", "Ground"},
                         {"position", {0, -0.5, 0}},
                         {"components", Json::array({{{"type", "BoxCollider"}, {"_size", {400, 1, 400}}}})}},
                        {{"template", "templates/player.json"}},
                    })}};
    if (!SceneLoader::LoadLevelJson(world, level, "bench-player.json")) {
        state.SkipWithError("the player template did not load");
        return;
    }
    auto& input = *world.Get<InputSystem>();
    input.SetValue("<Gamepad>/leftStick", {0.2f, 1.0f});
    world.StepFrames(240, 1.0f / 60);  // warm-up: blends made, pools and lists at size
    double micros = 0;
    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        // Turn now and then so the walk keeps changing direction, as a player does.
        if (frames % 120 == 0) input.SetValue("<Gamepad>/leftStick", {frames % 240 ? 0.6f : -0.6f, 0.8f});
        const uint64_t a0 = AllocCounter::Count();
        const auto t0 = std::chrono::steady_clock::now();
        world.Step(1.0f / 60);
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        allocs += AllocCounter::Count() - a0;
        ++frames;
    }
    state.counters["player_frame_us"] = micros / static_cast<double>(frames);
    state.counters["player_allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BmPlayerWalking)->Iterations(1200);
