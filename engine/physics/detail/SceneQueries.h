#pragma once
// Rays, sphere sweeps and sphere overlaps against the engine world, filtered by layer mask and
// trigger rule, reporting our colliders. Nothing here allocates: results go into the caller's
// storage and the engine's traversal stacks are persistent or on the stack.
#include <span>

#include "engine/physics/RaycastHit.h"
#include "engine/physics/detail/BulletMath.h"

namespace Engine {
class Collider;
}

namespace Engine::detail {

class Simulation;

struct QueryFilter {
    uint32_t layerMask = ~0u;
    bool hitTriggers = true;
    bool hitBackfaces = true;
};

class SceneQueries {
public:
    explicit SceneQueries(Simulation& sim) : _sim(sim) {}

    bool RayClosest(const btVector3& from, const btVector3& to, const QueryFilter& filter, RaycastHit* outHit);
    int RayAll(const btVector3& from, const btVector3& to, const QueryFilter& filter, std::span<RaycastHit> outHits);
    bool SweepClosest(const btVector3& from, const btVector3& to, float radius, const QueryFilter& filter,
                      RaycastHit* outHit);
    int SweepAll(const btVector3& from, const btVector3& to, float radius, const QueryFilter& filter,
                 std::span<RaycastHit> outHits);
    int Overlap(const btVector3& center, float radius, const QueryFilter& filter, std::span<Collider*> outResults);

private:
    Simulation& _sim;
};

}  // namespace Engine::detail
