#pragma once
// The geometry a collider hands to the physics world, in the collider object's own space and
// before its scale. Colliders fill it; the world turns it into an engine shape.
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    glm::vec3 center{0};
    glm::vec3 size{1};                                 // box: full size
    float radius = 0.5f;                               // sphere, capsule
    float height = 2.0f;                               // capsule: full height, caps included
    int direction = 1;                                 // capsule axis: 0 = X, 1 = Y, 2 = Z
    const std::vector<glm::vec3>* vertices = nullptr;  // mesh
    const std::vector<int>* indices = nullptr;         // mesh: three per triangle
};

}  // namespace Engine
