#pragma once
// The navigation of one World: the level's mesh, baked from its static colliders when a level
// has loaded, and the Detour crowd that moves every NavMeshAgent. The crowd runs in Update right
// after the components' OnUpdate, where the bots set their destinations and speeds, so a
// destination set in a frame is followed in that frame; each agent then writes its object's
// position (turning and animation stay with the bots).
//
// What the bake reads: the enabled, solid colliders of objects marked static, active in the
// hierarchy and not under a Rigidbody. Props that move are never static, so they never cut the
// mesh. Obstacles that bots must meet on their way (jump over or turn away from) are static
// too but stay out of the bake, or the paths would lead around them: an object carrying one of
// `ignoredComponents` (by registered type name, "Barrier" by default), or under one, is left out.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/nav/NavMesh.h"

class dtCrowd;

namespace Engine {

class NavMeshAgent;
class World;

class NavSystem final : public Subsystem {
public:
    static constexpr std::string_view CrowdStep = "NavCrowdUpdate";
    static constexpr int MaxAgents = 256;

    explicit NavSystem(World& world);
    ~NavSystem() override;

    void AddLoopSteps(PlayerLoopSystem& loop) override;
    void OnSceneLoaded() override;
    void OnShutdown() override;

    // Settings of the next bake (the level's own, or a test's).
    NavBakeSettings bakeSettings;
    std::vector<std::string> ignoredComponents{"Barrier"};

    // Gathers the World's static geometry and bakes the mesh; the agents are placed on it anew.
    NavBakeReport Bake();
    // The geometry Bake() would read.
    NavGeometry CollectStaticGeometry() const;
    const NavMesh& Mesh() const { return _mesh; }
    const NavBakeReport& LastBake() const { return _lastBake; }
    // Counts the bakes (and clears), so a view of the mesh knows when to look at it again.
    int MeshVersion() const { return _meshVersion; }

    // Moves every agent by `dt` seconds (the crowd step of the frame).
    void Update(float dt);
    // Agents out of the camera's view or farther than this steer round each other with a coarser
    // search and skip the per-frame path-shortening ray: nobody sees the difference.
    static constexpr float FineSteeringDistance = 40.0f;
    // How many agents steer coarsely now (looked at again every few frames).
    int CoarseAgents() const { return _coarseAgents; }
    const std::vector<NavMeshAgent*>& Agents() const { return _agents; }
    dtCrowd* Crowd() const { return _crowd.get(); }

private:
    friend class NavMeshAgent;
    struct CrowdDeleter {
        void operator()(dtCrowd* c) const;
    };
    void Add(NavMeshAgent* agent);
    void Remove(NavMeshAgent* agent);
    NavBakeReport Bake(const NavGeometry& geometry);
    void ResetCrowd();
    void ChooseSteering();

    World& _world;
    NavMesh _mesh;
    NavBakeReport _lastBake;
    int _meshVersion = 0;
    std::unique_ptr<dtCrowd, CrowdDeleter> _crowd;
    std::vector<NavMeshAgent*> _agents;
    std::vector<NavMeshAgent*> _byCrowdIndex;
    uint32_t _steeringFrame = 0;
    int _coarseAgents = 0;
};

}  // namespace Engine
