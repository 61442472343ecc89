#pragma once
// The physics engine's world and its parts, configured the way our layer uses them: collision
// pairs filtered by layer bits and by our trigger and body rules, per-shape filtering and
// material combination for bodies made of differing colliders.
#include <memory>
#include <vector>

#include "engine/physics/detail/BulletMath.h"

namespace Engine::detail {

// Broadphase rule on top of the layer bits: parts of one body never pair; two shapes without a
// dynamic body between them only pair when one is a trigger and one side has a body (so static
// level geometry and resting kinematic props cost nothing).
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// A trigger found touching another object in this step.
struct TriggerTouch {
    const btCollisionObject* a;
    const btCollisionObject* b;
};

// Removes contacts between compound parts whose own layers must not collide and applies the
// parts' own materials; only does work while such bodies exist.
// A trigger needs no contact points, only whether it touches: a trigger and a convex shape are
// tested for that alone (no penetration depth, no manifold to keep) and listed in
// `triggerTouches`; concave and compound shapes go the engine's usual way.
class FilteringDispatcher final : public btCollisionDispatcher {
public:
    explicit FilteringDispatcher(btCollisionConfiguration* config);
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;
    int mixedBodies = 0;
    std::vector<TriggerTouch> triggerTouches;
};

// Whether two convex shapes touch: closer than `touchDistance` (metres, margins included) or
// overlapping.
bool ConvexShapesTouch(const btConvexShape& s0, const btTransform& t0, const btConvexShape& s1, const btTransform& t1,
                       float touchDistance);

class Simulation {
public:
    Simulation();
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    btDiscreteDynamicsWorld& GetWorld() { return *_world; }
    FilteringDispatcher& Dispatcher() { return *_dispatcher; }
    btBroadphaseInterface& Broadphase() { return *_broadphase; }

    // One step of exactly dt seconds.
    void Step(float dt);

    // Shared by the raw-engine benchmark so both sides run the same configuration.
    static btDefaultCollisionConstructionInfo ConstructionInfo();
    static void Configure(btDiscreteDynamicsWorld& world);
    // Our friction and bounce combination rules (also correct for objects that are not ours) and
    // the engine's pooled allocator; process-wide, done once.
    static void InstallEngineHooks();
    // Packs a material's combine modes into an engine object's user index.
    static int PackCombine(int frictionCombine, int bounceCombine) { return frictionCombine | (bounceCombine << 4); }
    static float Combine(float a, float b, int mode);

private:
    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<FilteringDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    PairFilter _filter;
};

}  // namespace Engine::detail
