// The navigation module on the demo level: the mesh's bake at level load, and our agents' crowd
// step against the raw Detour crowd running the same agents with the same settings and orders.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "bench/ThreadClock.h"
#include "engine/core/Core.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"

using namespace Engine;

namespace {

constexpr int Agents = 64;
constexpr float Dt = 1.0f / 60.0f;

using Bench::ThreadSeconds;

std::unique_ptr<World> DemoLevel(benchmark::State& state) {
    WorldOptions o;
    o.headless = true;
    auto world = std::make_unique<World>(o);
    if (!SceneLoader::LoadLevel(*world, "levels/sandbox.json")) {
        state.SkipWithError("the demo level did not load");
        return nullptr;
    }
    if (!world->Get<NavSystem>()->LastBake().ok) {
        state.SkipWithError("the demo level has no navigation mesh");
        return nullptr;
    }
    return world;
}

// The whole bake as the level load runs it: gathering the static colliders, then the tiles on
// every processor (wall time, which is what a player waits for).
void BmNavMeshBake(benchmark::State& state) {
    std::unique_ptr<World> world = DemoLevel(state);
    if (!world) return;
    NavSystem& nav = *world->Get<NavSystem>();
    double wall = 0;
    int64_t bakes = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(nav.Bake());
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++bakes;
    }
    state.counters["navmesh_bake_ms"] = 1e3 * wall / static_cast<double>(bakes);
    state.counters["navmesh_polygons"] = nav.LastBake().polygons;
    // On one processor, for the phones that have few.
    nav.bakeSettings.threads = 1;
    const auto t0 = std::chrono::steady_clock::now();
    nav.Bake();
    state.counters["navmesh_bake_1thread_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
BENCHMARK(BmNavMeshBake)->Iterations(5)->Unit(benchmark::kMillisecond);

// A wander destination for agent `i` at order `k`: the same sequence on both sides.
glm::vec3 Goal(int i, int k) {
    const float a = static_cast<float>(i * 37 + k * 101);
    return {std::sin(a) * 25.0f, 0.0f, -10.0f + std::cos(a * 1.3f) * 20.0f};
}

// Each frame: our crowd step (NavSystem::Update, which also writes the objects' positions),
// then the raw crowd's step and a read of its positions; every agent gets a new destination
// every two seconds, staggered, on both sides. The two run interleaved, so both see the same
// machine state.
void BmNavCrowdVsRaw(benchmark::State& state) {
    std::unique_ptr<World> world = DemoLevel(state);
    if (!world) return;
    // The level's own bots would walk in our crowd and not in the raw one: only the measured
    // agents take part on either side.
    if (GameObject* bots = world->Find("Bots")) world->DestroyImmediate(bots);
    NavSystem& nav = *world->Get<NavSystem>();
    const NavMesh& mesh = nav.Mesh();

    std::vector<NavMeshAgent*> ours;
    dtCrowd* raw = dtAllocCrowd();
    raw->init(NavSystem::MaxAgents, std::max(2.0f, mesh.Settings().agentRadius * 4.0f), mesh.Detour());
    raw->setObstacleAvoidanceParams(0, nav.Crowd()->getObstacleAvoidanceParams(0));
    raw->getEditableFilter(0)->setIncludeFlags(mesh.Filter().getIncludeFlags());
    std::vector<int> rawIndex;
    for (int i = 0; i < Agents; ++i) {
        const glm::vec3 start(-12.0f + static_cast<float>(i % 8) * 3.0f, 0.0f,
                              -20.0f + static_cast<float>(i / 8) * 3.0f);
        GameObject* go = world->CreateObject("Walker");
        go->GetTransform()->SetPosition(start);
        auto* agent = go->AddComponent<NavMeshAgent>();
        if (!agent->IsOnNavMesh()) {
            state.SkipWithError("an agent is off the demo level's mesh");
            dtFreeCrowd(raw);
            return;
        }
        ours.push_back(agent);
        dtCrowdAgentParams params = nav.Crowd()->getAgent(0)->params;
        params.userData = nullptr;
        glm::vec3 onMesh;
        mesh.FindNearest(start, {1, 2, 1}, onMesh);
        rawIndex.push_back(raw->addAgent(&onMesh.x, &params));
    }
    std::vector<glm::vec3> rawPositions(Agents);
    const glm::vec3 extents(1, 2, 1);

    double ourSeconds = 0, rawSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const int frame = static_cast<int>(frames);
        const double t0 = ThreadSeconds();
        for (int i = 0; i < Agents; ++i)
            if ((frame + i * 2) % 120 == 0) ours[static_cast<size_t>(i)]->SetDestination(Goal(i, frame / 120));
        nav.Update(Dt);
        const double t1 = ThreadSeconds();
        for (int i = 0; i < Agents; ++i) {
            if ((frame + i * 2) % 120 != 0) continue;
            const glm::vec3 goal = Goal(i, frame / 120);
            dtPolyRef ref = 0;
            float nearest[3];
            raw->getNavMeshQuery()->findNearestPoly(&goal.x, &extents.x, raw->getFilter(0), &ref, nearest);
            if (ref) raw->requestMoveTarget(rawIndex[static_cast<size_t>(i)], ref, nearest);
        }
        raw->update(Dt, nullptr);
        for (int i = 0; i < Agents; ++i) {
            const float* p = raw->getAgent(rawIndex[static_cast<size_t>(i)])->npos;
            rawPositions[static_cast<size_t>(i)] = {p[0], p[1], p[2]};
        }
        benchmark::DoNotOptimize(rawPositions.data());
        const double t2 = ThreadSeconds();
        ourSeconds += t1 - t0;
        rawSeconds += t2 - t1;
        ++frames;
    }
    dtFreeCrowd(raw);
    state.counters["nav_update_us"] = 1e6 * ourSeconds / static_cast<double>(frames);
    state.counters["raw_crowd_us"] = 1e6 * rawSeconds / static_cast<double>(frames);
    state.counters["nav_ratio_vs_raw"] = ourSeconds / rawSeconds;
}
BENCHMARK(BmNavCrowdVsRaw)->Iterations(3000);

}  // namespace
