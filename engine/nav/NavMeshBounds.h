#pragma once
// Where a level's navigation mesh is baked: a box in its object's space. A level whose floor
// reaches far past the walls of its play area bakes only the part inside, which is all its
// walkers can reach, in a fraction of the time. Without one the bake covers all the static
// geometry; several are joined into the box around them all.
//   {"type": "NavMeshBounds", "center": [0, 20, 0], "size": [204, 60, 204]}
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {

class NavMeshBounds final : public Component {
    SANDBOX_REFLECT(NavMeshBounds);

public:
    glm::vec3 center{0.0f};
    glm::vec3 size{10.0f};

    // The box in world space; none (and a message) when its size is not a positive finite one.
    std::optional<Bounds> WorldBounds() const;
};

}  // namespace Engine
