#pragma once
// Physics-engine side of a ConfigurableJoint, kept out of the public header.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/detail/BulletMath.h"

namespace Engine {
class Collider;
class ConfigurableJoint;
class PhysicMaterial;
class PhysicsWorld;
class Rigidbody;
}  // namespace Engine

namespace Engine::detail {

struct JointState {
    ConfigurableJoint* owner = nullptr;
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    Rigidbody* bodyA = nullptr;  // the joint's own body
    Rigidbody* bodyB = nullptr;  // connected body, null = world
    glm::quat restRotation{1, 0, 0, 0};  // this body's rotation in the connected frame at rest
    bool registered = false;
    bool dirty = true;
    bool queuedDirty = false;
    bool inWorld = false;
    bool missingBodyReported = false;
};

}  // namespace Engine::detail
