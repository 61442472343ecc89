#pragma once
#include <glm/glm.hpp>

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

// One query hit. The pointers are valid for the current call only (keep a Ref<> for longer).
struct RaycastHit {
    glm::vec3 point{0};
    glm::vec3 normal{0};  // surface normal at the hit, facing the query
    float distance = 0;   // along the query, from its origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to; null for static shapes
    Transform* transform = nullptr;  // the body's transform, else the collider's
    int triangleIndex = -1;          // mesh colliders only
};

}  // namespace Engine
