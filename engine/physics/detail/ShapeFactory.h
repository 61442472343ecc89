#pragma once
// Turns a collider's geometry into an engine shape, checking it once per change: a size that
// is zero, negative or not a number gets a clear error naming the object and a usable default.
#include <string>

#include "engine/physics/detail/ColliderState.h"

namespace Engine::detail {

class ShapeFactory {
public:
    // (Re)builds state.shape, state.shapeOffset and state.volume for the collider's geometry at
    // `scale`. False when no shape can be made (an unusable mesh); the error is logged.
    static bool Build(ColliderState& state, const glm::vec3& scale);
    // Local inertia of `shape` for `mass`, zero for shapes without volume.
    static btVector3 Inertia(const btCollisionShape& shape, float mass);
};

}  // namespace Engine::detail
