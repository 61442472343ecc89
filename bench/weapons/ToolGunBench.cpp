// The tool gun's carry step: the gun template holds a crate in a level of a hundred loose
// bodies and swings it round, the scroll pushing it out and pulling it in, while the level
// runs. Each iteration is one carry step (timed alone, with its heap allocations counted) and
// then one physics step of the world. CPU time of this thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>

#include "bench/ThreadClock.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/Core.h"
#include "engine/core/MathUtil.h"
#include "game/weapons/ToolGun.h"

using namespace Engine;

namespace {

constexpr float StepTime = 0.02f;
constexpr int Bodies = 100;
constexpr int WarmUpSteps = 200;

using Bench::ThreadSeconds;

WorldOptions Options() {
    WorldOptions o;
    o.fixedDeltaTime = StepTime;
    return o;
}

struct CarryLevel {
    World world{Options()};
    ToolGun* gun = nullptr;
    int step = 0;

    explicit CarryLevel(std::string& outError) {
        Json objects =
            Json::array({{{"name", "Ground"},
                          {"static", true},
                          {"layer", "Ground"},
                          {"position", {0, -0.5, 0}},
                          {"components", Json::array({{{"type", "BoxCollider"}, {"_size", {80, 1, 80}}}})}},
                         {{"template", "templates/props/crate.json"}, {"name", "Held"}, {"position", {0, 1.2, 6}}}});
        for (int i = 0; i < Bodies; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / (Bodies / 2);
            const float radius = i < Bodies / 2 ? 9.0f : 13.0f;
            objects.push_back({{"template", i % 3 == 0 ? "templates/props/ball.json" : "templates/props/crate.json"},
                               {"name", "Body" + std::to_string(i)},
                               {"position", {radius * std::sin(angle), 0.6, radius * std::cos(angle)}}});
        }
        Json gunJson;
        if (!ReadContentJson("templates/weapons/toolgun.json", gunJson, outError)) return;
        gunJson["position"] = {0, 1.2, 0};
        if (LoadResult r = SceneLoader::LoadLevelJson(world, {{"objects", objects}}, "bench-toolgun.json"); !r) {
            outError = r.error;
            return;
        }
        world.Step(StepTime);
        GameObject* go = SceneLoader::BuildObject(world, gunJson, "template templates/weapons/toolgun.json", outError);
        gun = go ? go->GetComponent<ToolGun>() : nullptr;
        if (!gun) return;
        world.Step(StepTime);
        gun->HitStart();
        for (int i = 0; i < 5 && !gun->LinkedBody(); ++i) world.Step(StepTime);
        if (!gun->LinkedBody()) outError = "the tool gun caught nothing";
    }

    // A slow swing round and a scroll that goes out and comes back, so the blocker scan sees
    // the ring of bodies and the range moves.
    void Carry() {
        ++step;
        const float yaw = 40.0f * std::sin(0.05f * static_cast<float>(step));
        gun->GetTransform()->SetRotation(Math::Euler(0.0f, yaw, 0.0f));
        gun->CarryStep(step % 200 < 100 ? 3.0f : -3.0f, StepTime);
    }
};

void BmToolGunCarry(benchmark::State& state) {
    std::string error;
    CarryLevel level(error);
    if (!error.empty() || !level.gun) {
        state.SkipWithError(error.empty() ? "no tool gun" : error.c_str());
        return;
    }
    for (int i = 0; i < WarmUpSteps; ++i) {
        level.Carry();
        level.world.Step(StepTime);
    }
    double carrySeconds = 0;
    uint64_t allocs = 0, steps = 0;
    for (auto _ : state) {
        const uint64_t a0 = AllocCounter::Count();
        const double t0 = ThreadSeconds();
        level.Carry();
        carrySeconds += ThreadSeconds() - t0;
        allocs += AllocCounter::Count() - a0;
        ++steps;
        level.world.Step(StepTime);
    }
    if (!level.gun->LinkedBody()) state.SkipWithError("the crate was dropped during the run");
    state.counters["carry_us"] = 1e6 * carrySeconds / static_cast<double>(steps);
    state.counters["carry_allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);
}
BENCHMARK(BmToolGunCarry)->Iterations(2000);

}  // namespace
