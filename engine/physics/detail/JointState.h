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

struct BodyState;

struct JointState {
    ConfigurableJoint* owner = nullptr;
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    Rigidbody* bodyA = nullptr;          // the joint's own body
    Rigidbody* bodyB = nullptr;          // connected body, null = world
    glm::quat restRotation{1, 0, 0, 0};  // this body's rotation in the connected frame at rest
    // Made once from the pose the bodies have when the joint is first built (or reconfigured) and
    // kept through every rebuild: a body switching to kinematic and back, or leaving the world
    // and returning, must not move the joint's rest pose to wherever the ragdoll is then.
    bool framesValid = false;
    btTransform frameInObjectA = btTransform::getIdentity();  // joint frame in this body's object frame
    btTransform frameInObjectB = btTransform::getIdentity();  // in the connected object's frame, or the world
    // The bodies whose `joints` lists hold this joint (its own, the connected one), so leaving
    // them costs two short list edits however many bodies the world has.
    BodyState* listedOn[2] = {nullptr, nullptr};
    int index = -1;  // in PhysicsWorld::_joints
    bool registered = false;
    bool dirty = true;
    bool queuedDirty = false;
    bool inWorld = false;
    bool missingBodyReported = false;
};

}  // namespace Engine::detail
