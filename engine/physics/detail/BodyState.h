#pragma once
// Physics-engine side of a Rigidbody, kept out of the public header.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/detail/BulletMath.h"

namespace Engine {
class Collider;
class ConfigurableJoint;
class GameObject;
class Transform;
class PhysicMaterial;
class PhysicsWorld;
class Rigidbody;
}  // namespace Engine

namespace Engine::detail {

struct BodyState;
struct ColliderState;
struct JointState;

// What a physics-engine object's user pointer refers to (kept in its user index).
enum LinkKind : int { LinkNone = -1, LinkBody = 1, LinkCollider = 2 };

// Bullet reads a kinematic body's target and reports a dynamic body's new pose through this.
class BodyMotionState final : public btMotionState {
public:
    void getWorldTransform(btTransform& out) const override { out = pose; }
    void setWorldTransform(const btTransform& t) override;

    BodyState* owner = nullptr;
    btTransform pose = btTransform::getIdentity();
};

struct BodyState {
    // Read by the per-step loops: kept together at the front.
    Transform* transform = nullptr;  // cached at registration (the accessor is out of line)
    GameObject* gameObject = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderState*> attachedSolids;  // every non-trigger collider that belongs to the body
    std::vector<ColliderState*> triggers;        // each its own engine object, moved with the body
    uint32_t seenVersion = 0;
    float maxLinearVelocity = 250.0f;
    float maxAngularVelocity = 50.0f;
    bool inWorld = false;
    bool moved = false;  // Bullet reported a new pose this step
    bool hasTarget = false;
    bool comIsIdentity = true;  // the common case: one centred shape on the object itself
    bool guardFrozen = false;
    // Every collider sits on the body's own object: one layer to watch, no parts that can move.
    bool allOnObject = true;
    int objectLayer = 0;
    ColliderState* single = nullptr;  // the one collider of a single-shape body, else null

    Rigidbody* owner = nullptr;
    PhysicsWorld* world = nullptr;
    BodyMotionState motion;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape emptyShape;

    // The simulated frame (centre of mass, principal axes of a single shape) in the object's
    // frame, without scale: body pose = object pose x comLocal.
    btTransform comLocal = btTransform::getIdentity();
    btTransform comLocalInverse = btTransform::getIdentity();
    btVector3 inertia{1, 1, 1};
    float bulletMass = 1;

    std::vector<ColliderState*> solids;  // the attached solids in the shape, in compound child order
    std::vector<JointState*> joints;     // joints that use this body (either end)

    int index = -1;  // in PhysicsWorld::_bodies
    glm::vec3 scale{1};
    int group = 0, mask = 0;
    bool dirty = true;
    bool queuedDirty = false;
    bool mixed = false;  // solids differ in layer, excluded layers or material
    bool guardReported = false;
    bool badMassReported = false;

    btTransform pivot = btTransform::getIdentity();  // object pose as simulated
    glm::quat pivotRotation{1, 0, 0, 0};             // its rotation, kept with it by SetPivot
    btTransform lastGoodPivot = btTransform::getIdentity();
    // Velocity the coming step starts from: set after each step and by code that changes it.
    btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};

    glm::vec3 targetPosition{0};
    glm::quat targetRotation{1, 0, 0, 0};
    bool targetApplied = false;  // a target was handed to Bullet for this step

    glm::vec3 prevPosition{0}, curPosition{0};
    glm::quat prevRotation{1, 0, 0, 0}, curRotation{1, 0, 0, 0};
    // Interpolation wrote the current pose while the body stood still (previous == current);
    // until it moves again its Transform needs nothing more from interpolation.
    bool shownAtRest = false;
    bool interpolates = false;          // Rigidbody::Interpolation is on
    bool interpolationPending = false;  // on PhysicsWorld::_interpolationPending
    uint64_t interpolationOrder = 0;    // when it started interpolating: its place in that list
    float dampingStep = 0;              // the step length the damping factors were made for
    // A kinematic body is awake only while code moves it: on PhysicsWorld::_awakeKinematic, and
    // `stirred` when it was placed or given a target for the coming step.
    bool kinematicAwake = false;
    bool stirred = false;
};

}  // namespace Engine::detail
