#pragma once
// The one explosion routine: grenades, mines, exploding barrels and the boss's projectiles all
// end here. Every body whose shapes touch the sphere is pushed once, straight away from the
// centre with the same impulse, and every Health found through those shapes takes one hit:
// the largest damage any of its shapes earned, falling off with distance.
#include <glm/glm.hpp>

#include "engine/physics/LayerMask.h"

namespace Engine {
class World;
}  // namespace Engine

class StaticExploder {
public:
    // At most this many shapes take part in one explosion; further shapes in range are ignored.
    static constexpr int MaxShapes = 50;

    static void ExplodeInPostiton(Engine::World& world, const glm::vec3& point, float radius,
                                  Engine::LayerMask layermask, float impulse, int damage);
};
