// One boss bomb's whole life, over and over, headless: handed out by the pool, thrown, its fuse
// burnt down, the burst (sound, fire, smoke, camera shake, a scorch mark, the push and the damage
// to ten bodies with a Health round it), and its return to the pool a second later. Allocations
// are counted per life: the first after the pool was warmed, and the lives after that; the
// warming itself (a heavy boss's salvo of ten, their effects and a ring of scorch marks) is timed
// on this thread's CPU clock.
// Each repetition builds its own World.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/ThreadClock.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/Core.h"
#include "engine/fx/ObjectPool.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/weapons/Explosible.h"

using namespace Engine;

namespace {

constexpr float Dt = 1.0f / 60.0f;
constexpr int Lives = 5;
// As the heavy boss warms the pool for its salvo.
constexpr int Warmed = 10;

bool BuildScene(World& world, std::string& error) {
    const Json ground = {
        {"name", "Ground"},
        {"static", true},
        {"position", {0, -0.5, 0}},
        {"scale", {40, 1, 40}},
        {"components", Json::array({{{"type", "MeshRenderer"}, {"mesh", "box"}}, {{"type", "BoxCollider"}}})}};
    if (!SceneLoader::BuildObject(world, ground, "bench", error)) return false;
    for (int i = 0; i < 10; ++i) {
        const float a = 0.628f * static_cast<float>(i);
        const Json target = {{"name", "Target"},
                             {"layer", "Bot"},
                             {"position", {2.5f * std::cos(a), 0.5f, 2.5f * std::sin(a)}},
                             {"components", Json::array({{{"type", "Health"}, {"HP", 2000000000}},
                                                         {{"type", "SphereCollider"}, {"_radius", 0.4}},
                                                         {{"type", "Rigidbody"}, {"_isKinematic", true}}})}};
        if (!SceneLoader::BuildObject(world, target, "bench", error)) return false;
    }
    return true;
}

// Hands a bomb out, throws it and steps until it is back in the pool; false if it never comes back.
bool OneLife(World& world, ObjectPool& pool, const GameObject& bomb) {
    GameObject* copy = pool.Spawn(bomb, {0, 1.5f, 0}, glm::quat(1, 0, 0, 0));
    if (!copy) return false;
    if (Rigidbody* body = copy->GetComponent<Rigidbody>()) {
        body->SetIsKinematic(false);
        body->SetVelocity({0, 1, 0});
    }
    if (Collider* shape = copy->GetComponent<Collider>()) shape->SetEnabled(true);
    Explosible* explosible = copy->GetComponent<Explosible>();
    if (!explosible) return false;
    explosible->ExplodeWithDelay();
    const int frames = static_cast<int>((explosible->Delay() + Explosible::RemoveDelay) / Dt) + 10;
    for (int f = 0; f < frames && !pool.IsPooled(*copy); ++f) world.Step(Dt);
    return pool.IsPooled(*copy);
}

void BmBossBombLife(benchmark::State& state) {
    for (auto _ : state) {
        WorldOptions o;
        o.seed = 1;
        o.headless = true;
        World world(o);
        std::string error;
        const GameObject* bomb = world.Assets().LoadTemplate("templates/bosses/boss_bomb.json", error);
        if (!bomb || !BuildScene(world, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        ObjectPool* pool = world.Get<ObjectPool>();
        const double w0 = Bench::ThreadSeconds();
        Explosible::WarmPool(world, *bomb, Warmed);
        state.counters["bomb_warm_ms"] = 1e3 * (Bench::ThreadSeconds() - w0);
        world.StepFrames(30, Dt);

        uint64_t a0 = AllocCounter::Count();
        if (!OneLife(world, *pool, *bomb)) {
            state.SkipWithError("the bomb did not come back to the pool");
            return;
        }
        state.counters["bomb_first_life_allocs"] = static_cast<double>(AllocCounter::Count() - a0);
        a0 = AllocCounter::Count();
        for (int i = 0; i < Lives; ++i)
            if (!OneLife(world, *pool, *bomb)) {
                state.SkipWithError("the bomb did not come back to the pool");
                return;
            }
        state.counters["bomb_life_allocs"] = static_cast<double>(AllocCounter::Count() - a0) / Lives;
    }
}
BENCHMARK(BmBossBombLife)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
