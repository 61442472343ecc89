#pragma once
// Exact sphere-against-shape tests for overlap queries. The engine's own contact pipeline would
// do the same through collision algorithms made and freed per object; these allocate nothing.
#include "engine/physics/detail/BulletMath.h"

namespace Engine::detail {

class SphereOverlap {
public:
    // Whether a sphere (world centre, radius) touches `shape` placed at `shapePose`.
    static bool Test(const btVector3& center, float radius, const btCollisionShape& shape,
                     const btTransform& shapePose);
};

}  // namespace Engine::detail
