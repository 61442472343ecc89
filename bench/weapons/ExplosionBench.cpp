// One explosion reaching 50 shapes: ten ragdoll-like bodies of four limbs under one Health
// each, and ten posts of level geometry with a Health of their own. The baseline does the same
// work by hand (the same overlap query, one push per body, one hit per Health) without the
// explosion's bookkeeping, so the difference is what gathering the largest share costs.
// Each repetition builds its own World and is measured afresh, in CPU time of this thread.
#include <benchmark/benchmark.h>

#include <array>
#include <ctime>
#include <memory>

#include "engine/core/AllocCounter.h"
#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/player/Health.h"
#include "game/weapons/StaticExploder.h"

using namespace Engine;

namespace {

constexpr float Radius = 8.0f;
constexpr float Impulse = 5.0f;
constexpr int Damage = 100;

double Now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void AddHealth(GameObject* go) {
    auto* h = go->AddComponent<Health>();
    LoadContext ctx("bench");
    ReadFields(*h->GetType(), h, Json{{"HP", 2000000000}}, ctx);
}

// 40 limb shapes on 40 bodies under 10 Healths, and 10 static posts with a Health each.
std::unique_ptr<World> MakeScene() {
    auto world = std::make_unique<World>();
    Physics(*world).SetGravity({0, 0, 0});
    for (int b = 0; b < 10; ++b) {
        const glm::vec3 at{static_cast<float>(b % 5) * 2.5f - 5.0f, 0.0f, b < 5 ? 2.5f : -2.5f};
        GameObject* bot = world->CreateObject("Bot");
        bot->GetTransform()->SetPosition(at);
        AddHealth(bot);
        for (int l = 0; l < 4; ++l) {
            GameObject* limb = world->CreateObject("Limb", bot->GetTransform());
            limb->GetTransform()->SetPosition(at + glm::vec3(0, 0.45f * static_cast<float>(l), 0));
            limb->AddComponent<SphereCollider>()->SetRadius(0.2f);
            limb->AddComponent<Rigidbody>()->SetMass(8);
        }
    }
    for (int p = 0; p < 10; ++p) {
        GameObject* post = world->CreateObject("Post");
        post->GetTransform()->SetPosition({static_cast<float>(p) - 4.5f, 0.0f, 5.5f});
        post->AddComponent<BoxCollider>()->SetSize({0.3f, 2.0f, 0.3f});
        AddHealth(post);
    }
    return world;
}

template <class Explode>
void Run(benchmark::State& state, Explode explode, const char* timeCounter) {
    std::unique_ptr<World> world = MakeScene();
    std::array<Collider*, StaticExploder::MaxShapes + 1> probe{};
    if (Physics(*world).OverlapSphereNonAlloc({0, 0, 0}, Radius, probe, AllLayers) != StaticExploder::MaxShapes) {
        state.SkipWithError("the scene does not put exactly 50 shapes in range");
        return;
    }
    for (int i = 0; i < 50; ++i) explode(*world);  // warm-up: the working set and the query's buffers
    double seconds = 0;
    uint64_t allocs = 0, explosions = 0;
    for (auto _ : state) {
        const uint64_t a0 = AllocCounter::Count();
        const double t0 = Now();
        explode(*world);
        seconds += Now() - t0;
        allocs += AllocCounter::Count() - a0;
        ++explosions;
    }
    state.counters[timeCounter] = 1e6 * seconds / static_cast<double>(explosions);
    state.counters["allocs_per_explosion"] = static_cast<double>(allocs) / static_cast<double>(explosions);
}

void BmExplosion50Shapes(benchmark::State& state) {
    Run(
        state,
        [](World& w) {
            StaticExploder::ExplodeInPostiton(w, {0, 0, 0}, Radius, AllLayers, Impulse, Damage);
        },
        "explosion_us");
}

// The same query, pushes and hits, each Health hit by its first shape instead of its largest share.
void BmExplosion50ShapesBaseline(benchmark::State& state) {
    std::array<Collider*, StaticExploder::MaxShapes> shapes{};
    std::array<Rigidbody*, StaticExploder::MaxShapes> pushed{};
    std::array<Health*, StaticExploder::MaxShapes> hit{};
    Run(
        state,
        [&](World& w) {
            const int n = Physics(w).OverlapSphereNonAlloc({0, 0, 0}, Radius, shapes, AllLayers);
            int bodies = 0, healths = 0;
            for (int i = 0; i < n; ++i) {
                Collider* c = shapes[static_cast<size_t>(i)];
                Rigidbody* b = c->AttachedRigidbody();
                Health* h = (b ? static_cast<Component*>(b) : c)->GetComponentInParent<Health>();
                if (b) {
                    bool seen = false;
                    for (int k = 0; k < bodies; ++k) seen = seen || pushed[static_cast<size_t>(k)] == b;
                    if (seen) continue;
                    pushed[static_cast<size_t>(bodies++)] = b;
                    const glm::vec3 away = b->Position();
                    b->AddForce(glm::normalize(away) * Impulse, ForceMode::Impulse);
                }
                bool seen = false;
                for (int k = 0; k < healths; ++k) seen = seen || hit[static_cast<size_t>(k)] == h;
                if (h && !seen) hit[static_cast<size_t>(healths++)] = h;
            }
            for (int k = 0; k < healths; ++k) hit[static_cast<size_t>(k)]->ApplyDamage(Damage);
        },
        "baseline_us");
}

}  // namespace

BENCHMARK(BmExplosion50Shapes)->Iterations(20000);
BENCHMARK(BmExplosion50ShapesBaseline)->Iterations(20000);
