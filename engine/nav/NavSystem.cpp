/*
 * Bakes a level's static colliders into a navigation mesh and steps a Detour crowd on it. A scene
 * load gathers the geometry and bakes it; a bake then calls ResetCrowd, which builds a new crowd
 * for the new mesh and places the agents again. Each frame Update retries unplaced agents, picks
 * fine or coarse steering, steps the crowd and lets the placed agents take over the result. An
 * agent's _crowdIndex ties it to the current crowd, with -1 for unplaced, so it has to be reset
 * whenever the crowd is replaced.
 */
#include "engine/nav/NavSystem.h"

#include <algorithm>
#include <cmath>

#include <DetourCrowd.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Transform.h"
#include "engine/core/ViewVolume.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBounds.h"
#include "engine/nav/detail/Steering.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

// The crowd comes from dtAllocCrowd, so it has to go back through dtFreeCrowd and not through
// delete.
void NavSystem::CrowdDeleter::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

NavSystem::NavSystem(World& world) : _world(world) {}

NavSystem::~NavSystem() = default;

void NavSystem::AddLoopSteps(PlayerLoopSystem& loop) {
    // The clock is read inside the step, so each run uses the delta time of its own frame.
    loop.InsertStep(LoopPhase::Update, {std::string(CrowdStep), [this] { Update(_world.GetClock().deltaTime); }},
                    LoopStep::Update);
}

void NavSystem::OnSceneLoaded() {
    NavGeometry geometry = CollectStaticGeometry();
    // A level with nothing static (a test's, a menu) has nothing to bake and needs no word.
    if (geometry.empty() && _agents.empty()) {
        // The previous level's mesh may still be held, so it is cleared along with its report and
        // crowd.
        _mesh.Clear();
        _lastBake = {};
        ResetCrowd();
        return;
    }
    Bake(geometry);
}

void NavSystem::OnShutdown() {
    // Agents are held by plain pointer, so each loses its index and back pointer before the list
    // and the crowd go.
    for (NavMeshAgent* a : _agents) {
        a->_crowdIndex = -1;
        a->_system = nullptr;
    }
    _agents.clear();
    _byCrowdIndex.clear();
    _crowd.reset();
}

NavGeometry NavSystem::CollectStaticGeometry() const {
    NavGeometry geometry;
    for (GameObject* go : _world.Objects()) {
        if (!go || go->IsPrototype() || !go->IsStatic() || !go->ActiveInHierarchy()) continue;
        std::vector<Collider*> colliders;
        go->GetComponents(colliders);
        if (colliders.empty() || go->GetComponentInParent<Rigidbody>(true)) continue;
        bool ignored = false;
        // The walk starts at the object itself and climbs to the root, so one ignored component on
        // a parent leaves out its whole subtree.
        for (const Transform* t = go->GetTransform(); t && !ignored; t = t->Parent())
            for (const std::string& name : ignoredComponents)
                if (t->GetGameObject()->GetComponent(name)) ignored = true;
        if (ignored) continue;
        const glm::mat4& toWorld = go->GetTransform()->LocalToWorldMatrix();
        for (const Collider* c : colliders) {
            if (!c->Enabled() || c->IsTrigger()) continue;
            const ColliderShape s = c->Shape();
            switch (s.kind) {
                case ColliderShape::Kind::Box: geometry.AddBox(toWorld, s.center, s.size); break;
                // Round shapes bake as their boxes: a rounded rim a few centimetres off changes
                // no path on a mesh eroded by the agent's radius.
                case ColliderShape::Kind::Sphere: geometry.AddBox(toWorld, s.center, glm::vec3(s.radius * 2.0f)); break;
                case ColliderShape::Kind::Capsule: {
                    glm::vec3 size(s.radius * 2.0f);
                    // The long axis takes the full height, but not less than the diameter: radius
                    // 0.5, height 2 and direction 1 give (1, 2, 1), while height 0.6 gives a cube
                    // of side 1. The clamp keeps the index inside the vector, so direction 5 lands
                    // on Z.
                    size[std::clamp(s.direction, 0, 2)] = std::max(s.height, s.radius * 2.0f);
                    geometry.AddBox(toWorld, s.center, size);
                    break;
                }
                case ColliderShape::Kind::Mesh:
                    if (s.vertices && s.indices) geometry.AddMesh(toWorld, *s.vertices, *s.indices);
                    break;
            }
        }
    }
    return geometry;
}

NavBakeReport NavSystem::Bake() { return Bake(CollectStaticGeometry()); }

NavBakeReport NavSystem::Bake(const NavGeometry& geometry) {
    const Scene* scene = _world.ActiveScene();
    const std::string level = scene ? scene->Name() : std::string("(no level)");
    // Working on a copy keeps the boxes found in this level out of bakeSettings, so the next bake
    // searches again. Bounds already set there win over the level's.
    NavBakeSettings settings = bakeSettings;
    if (!settings.bounds)
        for (const NavMeshBounds* b : _world.FindObjectsOfType<NavMeshBounds>()) {
            const std::optional<Bounds> box = b->WorldBounds();
            if (!box) continue;
            // Boxes covering 0 to 10 and 20 to 30 on X become 0 to 30, gap included.
            if (settings.bounds) settings.bounds->Encapsulate(*box);
            else settings.bounds = box;
        }
    Log::Info("Navigation: baking level '{}' ({} triangles)", level, geometry.indices.size() / 3);
    int lastQuarter = 0;
    _lastBake = _mesh.Bake(
        geometry, settings,
        [&](float share) {
            // Shares become whole quarters and a repeated one is dropped: 0.3 gives 1 and logs
            // 25%, a later 0.4 gives 1 again and logs nothing. Quarter 4 is left to the result
            // line below.
            const int quarter = static_cast<int>(share * 4.0f);
            if (quarter <= lastQuarter || quarter >= 4) return;
            lastQuarter = quarter;
            Log::Debug("Navigation: baking level '{}': {}%", level, quarter * 25);
        },
        "nav-" + level);
    if (_lastBake.ok)
        Log::Info("Navigation: {} level '{}' in {:.0f} ms: {} tiles, {} polygons",
                  _lastBake.fromCache ? "read the cached bake of" : "baked", level, _lastBake.milliseconds,
                  _lastBake.tiles, _lastBake.polygons);
    else Log::Warning("Navigation: level '{}' has no navigation mesh: {}; its agents wait", level, _lastBake.error);
    ResetCrowd();
    return _lastBake;
}

void NavSystem::ResetCrowd() {
    // Raised even if no crowd follows, since the mesh changed either way and cached outlines must
    // be read again.
    ++_meshVersion;
    // These indices refer to the crowd about to be freed and would mean nothing in the next one.
    for (NavMeshAgent* a : _agents) {
        a->_crowdIndex = -1;
        a->_reportedOffMesh = false;
    }
    _byCrowdIndex.assign(MaxAgents, nullptr);
    _crowd.reset();
    // Without a mesh _crowd stays null, and Update then only keeps calling TryPlace.
    if (!_mesh.HasMesh()) return;
    _crowd.reset(dtAllocCrowd());
    // The second argument is the largest agent radius the crowd has to expect, at least 2: a baked
    // radius of 0.4 gives 1.6 and is raised to 2, one of 0.6 gives 2.4.
    if (!_crowd || !_crowd->init(MaxAgents, std::max(2.0f, _mesh.Settings().agentRadius * 4.0f), _mesh.Detour())) {
        Log::Error("Navigation: the crowd could not be set up; agents wait");
        _crowd.reset();
        return;
    }
    // Detour's sample avoidance settings, at its "medium" quality.
    dtObstacleAvoidanceParams avoidance = *_crowd->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    _crowd->setObstacleAvoidanceParams(0, &avoidance);
    // Its "low" quality, for agents nobody sees (ChooseSteering).
    avoidance.adaptiveDepth = 1;
    _crowd->setObstacleAvoidanceParams(detail::CoarseAvoidance, &avoidance);
    // The crowd searches with filters of its own, so the mesh's include flags are copied to let
    // its paths use the same polygons.
    _crowd->getEditableFilter(0)->setIncludeFlags(_mesh.Filter().getIncludeFlags());
    for (NavMeshAgent* a : _agents) a->TryPlace(a->GetTransform()->Position());
}

void NavSystem::Add(NavMeshAgent* agent) {
    if (std::find(_agents.begin(), _agents.end(), agent) == _agents.end()) _agents.push_back(agent);
    agent->_system = this;
    // Agents of a level that is loading come before its bake: without a crowd they are placed
    // (or told there is no mesh) by the next crowd step, once the load has baked.
    if (_crowd) agent->TryPlace(agent->GetTransform()->Position());
}

void NavSystem::Remove(NavMeshAgent* agent) {
    // Leave runs first, while the agent is still listed and can still reach this system.
    agent->Leave();
    std::erase(_agents, agent);
    agent->_system = nullptr;
}

void NavSystem::ChooseSteering() {
    // A tenth of a second between looks: an agent walking into view is caught by the margin.
    if (_steeringFrame++ % 6 != 0) return;
    const ViewVolume& view = _world.Local<ViewVolume>();
    _coarseAgents = 0;
    for (NavMeshAgent* a : _agents) {
        if (a->_crowdIndex < 0) continue;
        const glm::vec3 p = a->GetTransform()->Position();
        const float reach = a->_height + 3.0f;
        // Without a valid view every agent steers finely. Otherwise being out of view or too far
        // is enough on its own; squares are compared, so the limit of 40 becomes 1600.
        const bool coarse = view.Valid() && (!view.SeesSphere(p, reach) ||
                                             view.DistanceSquaredTo(p) > FineSteeringDistance * FineSteeringDistance);
        _coarseAgents += coarse ? 1 : 0;
        const dtCrowdAgent* agent = _crowd->getAgent(a->_crowdIndex);
        const unsigned char type = coarse ? detail::CoarseAvoidance : 0;
        if (agent->params.obstacleAvoidanceType == type) continue;
        // getAgent gives read-only access, so the change is made on a copy and handed back whole.
        dtCrowdAgentParams params = agent->params;
        params.obstacleAvoidanceType = type;
        params.updateFlags = coarse ? detail::CoarseSteeringFlags : detail::SteeringFlags;
        _crowd->updateAgentParameters(a->_crowdIndex, &params);
    }
}

void NavSystem::Update(float dt) {
    // A paused frame has a dt of 0 and moves nobody.
    if (_agents.empty() || dt <= 0.0f) return;
    if (!_crowd) {
        for (NavMeshAgent* a : _agents) a->TryPlace(a->GetTransform()->Position());
        return;
    }
    // Placing comes before ChooseSteering and the crowd step, so an agent that finds the mesh now
    // already moves in this frame.
    for (NavMeshAgent* a : _agents)
        if (a->_crowdIndex < 0) a->TryPlace(a->GetTransform()->Position());
    ChooseSteering();
    _crowd->update(dt, nullptr);
    for (NavMeshAgent* a : _agents)
        if (a->_crowdIndex >= 0) a->AfterStep(dt);
}

}  // namespace Engine
