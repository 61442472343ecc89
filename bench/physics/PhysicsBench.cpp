// Our physics layer against the raw engine underneath it, in one run: the same thousand boxes
// and capsules dropped on a ground with the same settings, stepped side by side; then the same
// hundred thousand rays into the settled pile. Heap allocations are counted through the global
// operator new and through the physics engine's own allocator hook.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/AllocCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/EngineHeap.h"
#include "engine/physics/detail/Simulation.h"

using namespace Engine;

namespace {

// Every heap allocation: through operator new (our code) and the physics engine's own heap calls.
uint64_t Allocations() { return AllocCounter::Count() + detail::EngineHeap::HeapAllocations(); }

// CPU time of this thread: both sides run interleaved on it, so time the machine spends on other
// work (shared build machines are busy) falls on neither.
double Now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

constexpr float Dt = 0.02f;
constexpr int Grid = 10;    // 10 x 10 columns
constexpr int Layers = 10;  // of 10 bodies: 1000
constexpr int SettleSteps = 600;
constexpr int RestSteps = 1500;   // then, untimed, until the pile is at rest
constexpr int SteadySteps = 200;  // and these are counted for allocations
constexpr int Rays = 100000;
// Enough to stop capsules rolling for ever, so the pile really comes to rest.
constexpr float AngularDrag = 1.0f;

// Ten bodies dropped over each cell of a 10 x 10 grid, a little off centre so each column
// tumbles into a heap instead of stacking into a tower.
glm::vec3 Spot(int i) {
    const int x = i % Grid, z = (i / Grid) % Grid, y = i / (Grid * Grid);
    const float jx = static_cast<float>((i * 7919) % 101) / 101.0f - 0.5f;
    const float jz = static_cast<float>((i * 104729) % 97) / 97.0f - 0.5f;
    return {(x - Grid / 2) * 6.0f + 0.8f * jx, 1.0f + y * 1.5f, (z - Grid / 2) * 6.0f + 0.8f * jz};
}
bool IsBox(int i) { return (i + i / (Grid * Grid)) % 2 == 0; }

// ------------------------------------------------------------------ our layer

struct OurScene {
    std::unique_ptr<World> world;
    PhysicsWorld* physics = nullptr;

    OurScene() {
        WorldOptions o;
        o.fixedDeltaTime = Dt;
        world = std::make_unique<World>(o);
        physics = world->Get<PhysicsWorld>();
        GameObject* ground = (*world).CreateObject("Ground");
        ground->GetTransform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
        ground->SetStatic(true);
        for (int i = 0; i < Grid * Grid * Layers; ++i) {
            GameObject* go = (*world).CreateObject(IsBox(i) ? "Box" : "Capsule");
            go->GetTransform()->SetPosition(Spot(i));
            if (IsBox(i)) go->AddComponent<BoxCollider>();
            else {
                auto* c = go->AddComponent<CapsuleCollider>();
                c->SetRadius(0.3f);
                c->SetHeight(1.2f);
            }
            go->AddComponent<Rigidbody>()->SetAngularDrag(AngularDrag);
        }
        physics->SyncTransforms();
    }

    void Step() {
        physics->SyncTransforms();
        physics->Simulate(Dt);
        physics->DeliverEvents();
    }
};

// ------------------------------------------------------------------ raw engine, same settings

struct RawScene {
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape groundShape{btVector3(100, 0.5f, 100)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btCapsuleShape capsuleShape{0.3f, 0.6f};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    RawScene() {
        detail::Simulation::InstallEngineHooks();
        config = std::make_unique<btDefaultCollisionConfiguration>(detail::Simulation::ConstructionInfo());
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world =
            std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
        detail::Simulation::Configure(*world);
        const int combine = detail::Simulation::PackCombine(0, 0);

        // What our layer sets for these bodies: the angular drag at 50 Hz, continuous sweeps from
        // half the smallest size, our sleep thresholds.
        const float angularDamping = 1.0f - std::pow(1.0f / (1.0f + AngularDrag * Dt), 1.0f / Dt);
        for (int i = 0; i < Grid * Grid * Layers; ++i) {
            btCollisionShape* shape = IsBox(i) ? static_cast<btCollisionShape*>(&boxShape) : &capsuleShape;
            btVector3 inertia;
            shape->calculateLocalInertia(1.0f, inertia);
            const glm::vec3 p = Spot(i);
            motions.push_back(std::make_unique<btDefaultMotionState>(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z))));
            auto body = std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(1.0f, motions.back().get(), shape, inertia));
            body->setDamping(0, angularDamping);
            btVector3 mn, mx;
            shape->getAabb(btTransform::getIdentity(), mn, mx);
            const btVector3 size = mx - mn;
            const float half = 0.5f * std::min({size.x(), size.y(), size.z()});
            body->setCcdMotionThreshold(half);
            body->setCcdSweptSphereRadius(0.6f * half);
            body->setSleepingThresholds(0.4f, 0.5f);
            body->setFriction(0.6f);
            body->setRestitution(0);
            body->setUserIndex2(combine);
            world->addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
        // Added last, as our layer adds static shapes after the bodies of the same frame.
        groundShape.setMargin(0.04f);
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        ground.setFriction(0.6f);
        ground.setRestitution(0);
        ground.setUserIndex2(combine);
        world->addCollisionObject(&ground, btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        ground.forceActivationState(ISLAND_SLEEPING);
    }

    ~RawScene() {
        for (auto& b : bodies) world->removeRigidBody(b.get());
        world->removeCollisionObject(&ground);
    }

    void Step() { world->stepSimulation(Dt, 0, Dt); }
};

struct Ray {
    glm::vec3 origin, direction;
};

std::vector<Ray> MakeRays() {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Ray> rays(Rays);
    for (Ray& r : rays) {
        r.origin = {u(rng) * 10, 2 + (u(rng) + 1) * 4, u(rng) * 10};
        glm::vec3 d{u(rng), u(rng) - 0.5f, u(rng)};
        if (glm::length(d) < 1e-3f) d = {0, -1, 0};
        r.direction = glm::normalize(d);
    }
    return rays;
}

// Both scenes of one measurement: built and settled together. The rays meet the pile the last
// step measurement settled into.
struct Scenes {
    RawScene raw;
    OurScene ours;
    double ourSeconds = 0, rawSeconds = 0;
    std::vector<double> stepRatios;
    uint64_t settleLayerAllocs = 0, steadyAllocs = 0, steadyLayerAllocs = 0, rawSteadyAllocs = 0;
    int awakeAtRest = 0;
    int awakeMidway = 0, awakeAtEnd = 0, rawAwakeAtEnd = 0;
    bool settled = false;

    void Settle() {
        if (settled) return;
        settled = true;
        stepRatios.reserve(SettleSteps);
        double ourStep = 0, rawStep = 0;
        for (int s = 0; s < SettleSteps; ++s) {
            // Alternate which side goes first so neither always runs with a warmer cache.
            const bool oursFirst = (s % 2) == 0;
            for (int k = 0; k < 2; ++k) {
                if ((k == 0) == oursFirst) {
                    const uint64_t n0 = AllocCounter::Count();
                    const double t0 = Now();
                    ours.Step();
                    ourStep = Now() - t0;
                    settleLayerAllocs += AllocCounter::Count() - n0;
                } else {
                    const double t0 = Now();
                    raw.Step();
                    rawStep = Now() - t0;
                }
            }
            ourSeconds += ourStep;
            rawSeconds += rawStep;
            stepRatios.push_back(ourStep / rawStep);
            if (s == SettleSteps / 2) awakeMidway = ours.physics->Stats().awakeBodies;
            if (s == SettleSteps - 1) {
                awakeAtEnd = ours.physics->Stats().awakeBodies;
                for (const auto& b : raw.bodies) rawAwakeAtEnd += b->isActive() ? 1 : 0;
            }
        }
        for (int s = SettleSteps; s < RestSteps; ++s) {
            ours.Step();
            raw.Step();
        }
        awakeAtRest = ours.physics->Stats().awakeBodies;
        for (int s = 0; s < SteadySteps; ++s) {
            const uint64_t a0 = Allocations();
            const uint64_t n0 = AllocCounter::Count();
            ours.Step();
            steadyAllocs += Allocations() - a0;
            steadyLayerAllocs += AllocCounter::Count() - n0;
            const uint64_t r0 = Allocations();
            raw.Step();
            rawSteadyAllocs += Allocations() - r0;
        }
    }
};

// The scenes the latest step measurement settled; made and settled here if none ran.
std::unique_ptr<Scenes>& Latest() {
    static std::unique_ptr<Scenes> scenes;
    return scenes;
}

Scenes& Shared() {
    std::unique_ptr<Scenes>& scenes = Latest();
    if (!scenes) {
        Log::SetConsoleEnabled(false);
        scenes = std::make_unique<Scenes>();
        scenes->Settle();
    }
    return *scenes;
}

void BmPhysicsStepOursVsRaw(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    // Every repetition builds both scenes anew and settles them from the start, so repetitions
    // are independent measurements rather than one measurement reported again.
    for (auto _ : state) {
        Latest().reset();
        auto fresh = std::make_unique<Scenes>();
        fresh->Settle();
        Latest() = std::move(fresh);
    }
    Scenes& s = *Latest();
    const PhysicsStats stats = s.ours.physics->Stats();
    // The cost of the whole settling, ours over raw. Beside it the median of the per-step ratios,
    // which weighs the light steps of a pile at rest as much as the busy ones of its fall.
    std::vector<double> r = s.stepRatios;
    std::nth_element(r.begin(), r.begin() + static_cast<long>(r.size() / 2), r.end());
    state.counters["step_ratio_vs_raw"] = s.ourSeconds / s.rawSeconds;
    state.counters["step_ratio_median"] = r[r.size() / 2];
    state.counters["ours_ms_per_step"] = 1000.0 * s.ourSeconds / SettleSteps;
    state.counters["raw_ms_per_step"] = 1000.0 * s.rawSeconds / SettleSteps;
    // Steady state: the pile after 30 s, counted over 200 more steps, everything included (our
    // code and the engine inside our step); the raw engine's own count in the same steps beside it.
    state.counters["allocs_per_step"] = static_cast<double>(s.steadyAllocs) / SteadySteps;
    state.counters["layer_allocs_per_step"] = static_cast<double>(s.steadyLayerAllocs) / SteadySteps;
    state.counters["raw_allocs_per_step"] = static_cast<double>(s.rawSteadyAllocs) / SteadySteps;
    // Our own code while the pile settles (the engine's broadphase makes tree nodes as bodies
    // fall asleep and wake, on both sides alike).
    state.counters["layer_allocs_per_settling_step"] = static_cast<double>(s.settleLayerAllocs) / SettleSteps;
    state.counters["awake_midway"] = s.awakeMidway;
    // Equal counts show both sides simulated the same pile.
    state.counters["awake_settled"] = s.awakeAtEnd;
    state.counters["awake_settled_raw"] = s.rawAwakeAtEnd;
    state.counters["awake_at_rest"] = s.awakeAtRest;
    state.counters["bodies"] = stats.bodies;
    state.counters["contact_pairs"] = stats.contactPairs;
}
BENCHMARK(BmPhysicsStepOursVsRaw)->Iterations(1)->Unit(benchmark::kMillisecond);

void BmPhysicsRaycastsOursVsRaw(benchmark::State& state) {
    Scenes& s = Shared();
    s.Settle();
    const std::vector<Ray> rays = MakeRays();
    // Warm both sides once (our first query after a step refreshes the moved bodies' boxes).
    RaycastHit warm;
    Physics(*s.ours.world).Raycast(rays[0].origin, rays[0].direction, warm, 50.0f);

    constexpr size_t Chunk = 1000;
    constexpr int Passes = 3;
    const size_t chunks = (rays.size() + Chunk - 1) / Chunk;
    std::vector<double> ourBest(chunks, 1e30), rawBest(chunks, 1e30);
    int ourHits = 0, rawHits = 0;
    uint64_t queryAllocs = 0;
    for (auto _ : state) {
        // The best of three passes for each chunk and side: rays are repeatable, interference is not.
        for (int pass = 0; pass < Passes; ++pass) {
            ourHits = rawHits = 0;
            for (size_t c = 0; c < chunks; ++c) {
                const size_t begin = c * Chunk, end = std::min(rays.size(), begin + Chunk);
                const uint64_t a0 = Allocations();
                double t0 = Now();
                for (size_t i = begin; i < end; ++i) {
                    RaycastHit hit;
                    if (Physics(*s.ours.world).Raycast(rays[i].origin, rays[i].direction, hit, 50.0f)) {
                        ++ourHits;
                        benchmark::DoNotOptimize(hit.point);
                    }
                }
                ourBest[c] = std::min(ourBest[c], Now() - t0);
                queryAllocs += Allocations() - a0;
                t0 = Now();
                for (size_t i = begin; i < end; ++i) {
                    const glm::vec3 to = rays[i].origin + rays[i].direction * 50.0f;
                    const btVector3 from(rays[i].origin.x, rays[i].origin.y, rays[i].origin.z);
                    const btVector3 target(to.x, to.y, to.z);
                    btCollisionWorld::ClosestRayResultCallback cb(from, target);
                    s.raw.world->rayTest(from, target, cb);
                    if (cb.hasHit()) {
                        ++rawHits;
                        benchmark::DoNotOptimize(cb.m_hitPointWorld);
                    }
                }
                rawBest[c] = std::min(rawBest[c], Now() - t0);
            }
        }
    }
    double ourSeconds = 0, rawSeconds = 0;
    for (size_t c = 0; c < chunks; ++c) {
        ourSeconds += ourBest[c];
        rawSeconds += rawBest[c];
    }

    // The other queries the game makes, for the allocation count.
    std::array<RaycastHit, 10> hits;
    std::array<Collider*, 50> found;
    const uint64_t a0 = Allocations();
    for (int i = 0; i < 1000; ++i) {
        const Ray& r = rays[static_cast<size_t>(i)];
        Physics(*s.ours.world).RaycastNonAlloc(r.origin, r.direction, hits, 50.0f);
        Physics(*s.ours.world).OverlapSphereNonAlloc(r.origin, 3.0f, found);
        RaycastHit hit;
        Physics(*s.ours.world).SphereCast(r.origin, 0.1f, r.direction, hit, 20.0f);
        Physics(*s.ours.world).CheckSphere(r.origin, 1.0f);
    }
    const uint64_t otherAllocs = Allocations() - a0;

    state.counters["raycast_ratio_vs_raw"] = ourSeconds / rawSeconds;
    state.counters["ours_ns_per_ray"] = 1e9 * ourSeconds / static_cast<double>(rays.size());
    state.counters["raw_ns_per_ray"] = 1e9 * rawSeconds / static_cast<double>(rays.size());
    state.counters["hits_ours"] = ourHits;
    state.counters["hits_raw"] = rawHits;
    state.counters["allocs_per_query"] =
        static_cast<double>(queryAllocs + otherAllocs) / (static_cast<double>(rays.size()) * Passes + 4000.0);
}
BENCHMARK(BmPhysicsRaycastsOursVsRaw)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
