#pragma once
// A simulated body. The object's Transform follows the body after every physics step; moving
// the Transform by hand teleports the body at the next step (velocity kept). Colliders on the
// object and on children without a nearer body form its shape.
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/ReflectMacros.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace Engine {

class PhysicsWorld;
namespace detail {
struct Access;
struct BodyState;
}  // namespace detail

// Rendering smoothness: with Interpolate the Transform shows the pose between the last two
// steps during frames (the body itself is always at the last step); Extrapolate runs ahead by
// the velocity instead.
enum class RigidbodyInterpolation { None = 0, Interpolate = 1, Extrapolate = 2 };

// Continuous sweeps stop a body that moves more than about half its own size in one step from
// passing through thin walls. They cost nothing while a body moves slower than that, so
// Continuous is the default; Discrete switches them off.
enum class CollisionDetectionMode { Discrete = 0, Continuous = 1 };

class Rigidbody final : public Component {
    SANDBOX_REFLECT(Rigidbody);

public:
    Rigidbody();
    ~Rigidbody() override;

    float Mass() const { return _mass; }
    void SetMass(float mass);
    // Linear and angular drag: the fraction of velocity lost per second (0 = none).
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);

    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool value);
    // A kinematic body is moved only by code (Transform, MovePosition) and pushes dynamic ones.
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool value);
    bool DetectCollisions() const { return _detectCollisions; }
    void SetDetectCollisions(bool value);

    RigidbodyConstraints Constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints c);
    bool FreezeRotation() const { return HasAny(_constraints, RigidbodyConstraints::FreezeRotation); }
    void SetFreezeRotation(bool value);

    RigidbodyInterpolation Interpolation() const { return _interpolation; }
    void SetInterpolation(RigidbodyInterpolation mode);
    CollisionDetectionMode GetCollisionDetectionMode() const { return _collisionDetection; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);

    // Speed caps applied after every step (m/s and rad/s).
    float MaxLinearVelocity() const { return _maxLinearVelocity; }
    void SetMaxLinearVelocity(float v);
    float MaxAngularVelocity() const { return _maxAngularVelocity; }
    void SetMaxAngularVelocity(float v);

    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& v);
    // World space, radians per second.
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);

    // The body's pose as the simulation has it (the Transform may show an interpolated one).
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    // Teleports body and Transform now.
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& r);
    // Kinematic bodies travel to the pose during the next step, pushing what is in the way;
    // dynamic bodies are teleported.
    void MovePosition(const glm::vec3& p);
    void MoveRotation(const glm::quat& r);

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // Velocity of the body's material at a world point.
    glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

    // Centre of mass in the object's local space; found from the colliders unless set.
    glm::vec3 CenterOfMass() const;
    void SetCenterOfMass(const glm::vec3& local);
    void ResetCenterOfMass();
    glm::vec3 WorldCenterOfMass() const;
    // Diagonal of the inertia tensor at the centre of mass.
    glm::vec3 InertiaTensor() const;

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // The guards stopped this body (non-finite state, out of the world, below the kill height).
    // It stays frozen where it was until code places it again (Transform, SetPosition).
    bool IsFrozenByGuard() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct detail::Access;

    bool Live() const;

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _detectCollisions = true;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    RigidbodyInterpolation _interpolation = RigidbodyInterpolation::None;
    CollisionDetectionMode _collisionDetection = CollisionDetectionMode::Continuous;
    float _maxLinearVelocity = 250.0f;
    float _maxAngularVelocity = 50.0f;
    bool _hasCustomCenterOfMass = false;
    glm::vec3 _customCenterOfMass{0};
    std::unique_ptr<detail::BodyState> _state;
};

}  // namespace Engine
