/*
 * Holds a body's settings and passes calls from game code to the Bullet body behind them. Setters
 * store the value first and then tell the PhysicsWorld, if the body is registered with one: some
 * mark the body dirty for a later build, others refresh it at once. Calls that need the simulated
 * body go through Live, which builds pending changes; without such a body, reads give the
 * Transform's pose or a default, and pushes do nothing. Velocity changes made here are capped and
 * copied into the shared BodyState.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BodyState.h"

namespace Engine {

SANDBOX_DESCRIBE(Rigidbody) {
    t.Field("_mass", &Rigidbody::_mass)
        .Field("_drag", &Rigidbody::_drag)
        .Field("_angularDrag", &Rigidbody::_angularDrag)
        .Field("_useGravity", &Rigidbody::_useGravity)
        .Field("_isKinematic", &Rigidbody::_isKinematic)
        .Field("_detectCollisions", &Rigidbody::_detectCollisions)
        .Field("_constraints", &Rigidbody::_constraints)
        .Field("_interpolation", &Rigidbody::_interpolation)
        .Field("_collisionDetection", &Rigidbody::_collisionDetection)
        .Field("_maxLinearVelocity", &Rigidbody::_maxLinearVelocity)
        .Field("_maxAngularVelocity", &Rigidbody::_maxAngularVelocity)
        .Method("WakeUp", &Rigidbody::WakeUp)
        .Method("Sleep", &Rigidbody::Sleep)
        .Method("SetIsKinematic", &Rigidbody::SetIsKinematic)
        .Method("SetUseGravity", &Rigidbody::SetUseGravity);
}

namespace {

using detail::ToBt;
using detail::ToGlm;

// Beyond this nothing in the game is meaningful, and sums of such values overflow to infinity
// inside the engine's force accumulators.
constexpr float Sane = 1e30f;

bool Sound(const glm::vec3& v) {
    return Math::IsFinite(v) && std::abs(v.x) < Sane && std::abs(v.y) < Sane && std::abs(v.z) < Sane;
}

// Bad numbers from game code stop here, before they can reach the solver and spread to every
// body this one touches.
bool Reject(const Rigidbody& rb, const char* what, const glm::vec3& v) {
    // True means the value was refused and logged, so callers test this first and return before
    // they touch any state.
    if (Sound(v)) return false;
    Log::Error("Rigidbody on '{}': {} got ({}, {}, {}), not a finite vector of sane size; ignored",
               rb.GetTransform()->Path(), what, v.x, v.y, v.z);
    return true;
}

// Shortens a vector to the cap and keeps its direction. With (3, 0, 4) and a cap of 2.5, 25
// exceeds 6.25, the factor is 2.5 / 5, and the result is (1.5, 0, 2).
btVector3 Capped(const btVector3& v, float max) {
    const btScalar len2 = v.length2();
    return len2 > max * max ? v * (max / std::sqrt(len2)) : v;
}

}  // namespace

// The state lives on the heap, so the back pointers set here stay valid as long as the component
// does.
Rigidbody::Rigidbody() : _state(std::make_unique<detail::BodyState>()) {
    _state->owner = this;
    _state->motion.owner = _state.get();
}

Rigidbody::~Rigidbody() {
    // The world lists hold raw BodyState pointers, so the body must leave them here, before _state
    // is destroyed.
    if (_state->world) _state->world->Unregister(*this);
}

void Rigidbody::OnEnable() {
    // In a World without a PhysicsWorld the component stays unregistered: its setters still store
    // values, and Live stays false.
    if (PhysicsWorld* w = GetWorld().Get<PhysicsWorld>()) w->Register(*this);
}

void Rigidbody::OnDisable() {
    if (_state->world) _state->world->Unregister(*this);
}

// Tells whether there is a body to talk to. It is const but may build: a SetMass followed by
// Velocity() flushes the world here. Callers must therefore read _state->body after this call,
// since the flush may have changed it.
bool Rigidbody::Live() const {
    PhysicsWorld* w = _state->world;
    if (!w) return false;
    if (_state->dirty) w->Flush();
    return _state->body && _state->inWorld;
}

void Rigidbody::SetMass(float mass) {
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::Error("Rigidbody on '{}': mass {} must be a positive number; keeping {}", GetTransform()->Path(), mass,
                   _mass);
        return;
    }
    _mass = mass;
    // Mass is not handed to the engine here. The body is only marked, and the next flush takes up
    // this and other pending changes together.
    if (_state->world) _state->world->MarkDirty(*_state);
}

void Rigidbody::SetDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        Log::Error("Rigidbody on '{}': drag {} must be 0 or more; keeping {}", GetTransform()->Path(), drag, _drag);
        return;
    }
    _drag = drag;
    // Unlike mass, drag goes to the body through a settings refresh and leaves it unmarked, so no
    // later build is waiting for it.
    if (_state->world) _state->world->RefreshSettings(*_state);
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        Log::Error("Rigidbody on '{}': angular drag {} must be 0 or more; keeping {}", GetTransform()->Path(), drag,
                   _angularDrag);
        return;
    }
    _angularDrag = drag;
    if (_state->world) _state->world->RefreshSettings(*_state);
}

void Rigidbody::SetUseGravity(bool value) {
    if (_useGravity == value) return;
    _useGravity = value;
    if (_state->world) _state->world->RefreshSettings(*_state);
}

void Rigidbody::SetIsKinematic(bool value) {
    if (_isKinematic == value) return;
    _isKinematic = value;
    // Drops a waiting MovePosition or MoveRotation target, so a move asked for before the switch
    // is not carried out after it.
    _state->hasTarget = false;
    if (_state->world) _state->world->MarkDirty(*_state);
}

void Rigidbody::SetDetectCollisions(bool value) {
    if (_detectCollisions == value) return;
    _detectCollisions = value;
    if (_state->world) _state->world->MarkDirty(*_state);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    _constraints = c;
    if (_state->world) _state->world->RefreshSettings(*_state);
}

void Rigidbody::SetFreezeRotation(bool value) {
    // Sets or clears only the rotation bits; position constraints stay as they were.
    SetConstraints(value ? (_constraints | RigidbodyConstraints::FreezeRotation)
                         : (_constraints & ~RigidbodyConstraints::FreezeRotation));
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation mode) {
    _interpolation = mode;
    // Extrapolate counts as interpolating too; only None takes the body out.
    if (_state->world) _state->world->SetInterpolating(*_state, mode != RigidbodyInterpolation::None);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    _collisionDetection = mode;
    if (_state->world) _state->world->RefreshSettings(*_state);
}

void Rigidbody::SetMaxLinearVelocity(float v) {
    // NaN fails the comparison and is refused. Infinity passes and in effect removes the cap,
    // because no squared length exceeds it in Capped.
    if (!(v > 0)) {
        Log::Error("Rigidbody on '{}': max linear velocity {} must be positive; keeping {}", GetTransform()->Path(), v,
                   _maxLinearVelocity);
        return;
    }
    _maxLinearVelocity = v;
    // The copy in the state is updated directly. The present velocity is not shortened here, even
    // when the new cap is lower.
    _state->maxLinearVelocity = v;
}

void Rigidbody::SetMaxAngularVelocity(float v) {
    if (!(v > 0)) {
        Log::Error("Rigidbody on '{}': max angular velocity {} must be positive; keeping {}", GetTransform()->Path(), v,
                   _maxAngularVelocity);
        return;
    }
    _maxAngularVelocity = v;
    _state->maxAngularVelocity = v;
}

glm::vec3 Rigidbody::Velocity() const { return Live() ? ToGlm(_state->body->getLinearVelocity()) : glm::vec3(0); }

void Rigidbody::SetVelocity(const glm::vec3& v) {
    // The value is checked first, so a bad one is logged even when there is no body to receive it.
    // Static and kinematic bodies ignore the call.
    if (Reject(*this, "SetVelocity", v) || !Live() || _state->body->isStaticOrKinematicObject()) return;
    _state->body->setLinearVelocity(Capped(ToBt(v), _maxLinearVelocity));
    // Read back from the body rather than taken from v, so the record holds the capped velocity.
    _state->preLinear = _state->body->getLinearVelocity();
    // Setting zero does not wake a sleeping body; any motion must, or the engine would leave it
    // where it lies.
    if (glm::dot(v, v) > 0) _state->body->activate(true);
}

glm::vec3 Rigidbody::AngularVelocity() const {
    return Live() ? ToGlm(_state->body->getAngularVelocity()) : glm::vec3(0);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (Reject(*this, "SetAngularVelocity", w) || !Live() || _state->body->isStaticOrKinematicObject()) return;
    _state->body->setAngularVelocity(Capped(ToBt(w), _maxAngularVelocity));
    _state->preAngular = _state->body->getAngularVelocity();
    if (glm::dot(w, w) > 0) _state->body->activate(true);
}

// The pivot is the object's origin. Bullet places a body by its centre of mass, which
// WorldCenterOfMass returns instead.
glm::vec3 Rigidbody::Position() const { return Live() ? ToGlm(_state->pivot.getOrigin()) : GetTransform()->Position(); }

glm::quat Rigidbody::Rotation() const { return Live() ? _state->pivotRotation : GetTransform()->Rotation(); }

void Rigidbody::SetPosition(const glm::vec3& p) {
    if (Reject(*this, "SetPosition", p)) return;
    if (!Live()) {
        GetTransform()->SetPosition(p);
        return;
    }
    // Passes the present rotation along so that only the position changes.
    _state->world->Teleport(*_state, p, Rotation(), true);
}

void Rigidbody::SetRotation(const glm::quat& r) {
    if (!Math::IsFinite(r)) {
        Log::Error("Rigidbody on '{}': SetRotation got a non-finite rotation; ignored", GetTransform()->Path());
        return;
    }
    if (!Live()) {
        GetTransform()->SetRotation(r);
        return;
    }
    // The engine needs a unit quaternion, so a scaled one is normalized before it becomes the
    // pose.
    _state->world->Teleport(*_state, Position(), glm::normalize(r), true);
}

void Rigidbody::MovePosition(const glm::vec3& p) {
    if (Reject(*this, "MovePosition", p)) return;
    if (!Live() || !_isKinematic) {
        SetPosition(p);
        return;
    }
    // The first move call fills the other half of the target with the present pose. MovePosition
    // followed by MoveRotation thus keeps both; without the test, the second call would put the
    // target position back to where the body is now.
    if (!_state->hasTarget) _state->targetRotation = Rotation();
    _state->hasTarget = true;
    _state->targetPosition = p;
}

void Rigidbody::MoveRotation(const glm::quat& r) {
    if (!Math::IsFinite(r)) {
        Log::Error("Rigidbody on '{}': MoveRotation got a non-finite rotation; ignored", GetTransform()->Path());
        return;
    }
    if (!Live() || !_isKinematic) {
        SetRotation(r);
        return;
    }
    if (!_state->hasTarget) _state->targetPosition = Position();
    _state->hasTarget = true;
    _state->targetRotation = glm::normalize(r);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (Reject(*this, "AddForce", force) || !Live()) return;
    btRigidBody& body = *_state->body;
    if (body.isStaticOrKinematicObject()) return;
    const btVector3 f = ToBt(force);
    const float m = _state->bulletMass;
    switch (mode) {
        case ForceMode::Force: body.applyCentralForce(f); break;
        // Bullet divides by mass, so multiplying first cancels it. For VelocityChange with mass 2,
        // a value of 3 becomes an impulse of 6 and adds 3 m/s.
        case ForceMode::Acceleration: body.applyCentralForce(f * m); break;
        case ForceMode::Impulse: body.applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: body.applyCentralImpulse(f * m); break;
    }
    // Impulses change the velocity at once, so the cap is needed here. Forces only gather in the
    // accumulator until the step.
    body.setLinearVelocity(Capped(body.getLinearVelocity(), _maxLinearVelocity));
    _state->preLinear = body.getLinearVelocity();
    // Wakes the body even for a zero force, unlike SetVelocity.
    body.activate(true);
}

// Uses the simulation's rotation, since an interpolated Transform may show a different one.
void Rigidbody::AddRelativeForce(const glm::vec3& force, ForceMode mode) { AddForce(Rotation() * force, mode); }

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    if (Reject(*this, "AddForceAtPosition", force) || Reject(*this, "AddForceAtPosition", worldPoint) || !Live())
        return;
    btRigidBody& body = *_state->body;
    if (body.isStaticOrKinematicObject()) return;
    const btVector3 f = ToBt(force);
    // The lever arm runs from the centre of mass in world axes. A push exactly there has a zero
    // arm and causes no spin.
    const btVector3 rel = ToBt(worldPoint) - body.getCenterOfMassPosition();
    const float m = _state->bulletMass;
    switch (mode) {
        case ForceMode::Force: body.applyForce(f, rel); break;
        // Only the mass is cancelled here; how much the body spins still depends on its inertia.
        case ForceMode::Acceleration: body.applyForce(f * m, rel); break;
        case ForceMode::Impulse: body.applyImpulse(f, rel); break;
        case ForceMode::VelocityChange: body.applyImpulse(f * m, rel); break;
    }
    // An off-centre impulse changes both velocities, so both are capped and recorded.
    body.setLinearVelocity(Capped(body.getLinearVelocity(), _maxLinearVelocity));
    body.setAngularVelocity(Capped(body.getAngularVelocity(), _maxAngularVelocity));
    _state->preLinear = body.getLinearVelocity();
    _state->preAngular = body.getAngularVelocity();
    body.activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (Reject(*this, "AddTorque", torque) || !Live()) return;
    btRigidBody& body = *_state->body;
    if (body.isStaticOrKinematicObject()) return;
    const btVector3 t = ToBt(torque);
    // Mass-free modes scale by the world inertia tensor: R diag(I) R^T.
    auto scaled = [&] {
        const btMatrix3x3& r = body.getCenterOfMassTransform().getBasis();
        // Read from right to left: the torque is turned into the body's axes, multiplied by the
        // inertia component by component, and turned back. Unrotated, with inertia (2, 4, 5), a
        // request of (0, 3, 0) becomes (0, 12, 0), which the engine divides by 4 to give 3 again.
        return r * (_state->inertia * (r.transpose() * t));
    };
    switch (mode) {
        case ForceMode::Force: body.applyTorque(t); break;
        case ForceMode::Acceleration: body.applyTorque(scaled()); break;
        case ForceMode::Impulse: body.applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: body.applyTorqueImpulse(scaled()); break;
    }
    body.setAngularVelocity(Capped(body.getAngularVelocity(), _maxAngularVelocity));
    _state->preAngular = body.getAngularVelocity();
    body.activate(true);
}

void Rigidbody::AddRelativeTorque(const glm::vec3& torque, ForceMode mode) { AddTorque(Rotation() * torque, mode); }

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
    if (!Live()) return glm::vec3(0);
    const btRigidBody& body = *_state->body;
    // Adds the spin's share to the linear velocity: with a spin of (0, 0, 2) and a point 1 m along
    // x from the centre, that share is (0, 2, 0).
    return ToGlm(body.getVelocityInLocalPoint(ToBt(worldPoint) - body.getCenterOfMassPosition()));
}

glm::vec3 Rigidbody::CenterOfMass() const {
    // Live has flushed by now, so a centre set just before is already built in. Outside the
    // simulation no centre found from colliders is available, only a custom one or zero.
    if (Live()) return ToGlm(_state->comLocal.getOrigin());
    return _hasCustomCenterOfMass ? _customCenterOfMass : glm::vec3(0);
}

void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
    if (Reject(*this, "SetCenterOfMass", local)) return;
    _hasCustomCenterOfMass = true;
    _customCenterOfMass = local;
    if (_state->world) _state->world->MarkDirty(*_state);
}

void Rigidbody::ResetCenterOfMass() {
    // The old custom value stays stored but is ignored while the flag is off.
    _hasCustomCenterOfMass = false;
    if (_state->world) _state->world->MarkDirty(*_state);
}

glm::vec3 Rigidbody::WorldCenterOfMass() const {
    return Live() ? ToGlm(_state->body->getCenterOfMassPosition()) : GetTransform()->Position();
}

// Ones rather than zeros outside the simulation keep a caller's division by the result finite.
glm::vec3 Rigidbody::InertiaTensor() const { return Live() ? ToGlm(_state->inertia) : glm::vec3(1); }

bool Rigidbody::IsSleeping() const {
    // Kinematic bodies never count as sleeping, and neither does one that merely wants to
    // deactivate.
    return Live() && !_state->body->isStaticOrKinematicObject() &&
           _state->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!Live() || _state->body->isStaticOrKinematicObject()) return;
    // Velocities are cleared before the state changes, so the body does not take up its old motion
    // when something wakes it.
    _state->body->setLinearVelocity(btVector3(0, 0, 0));
    _state->body->setAngularVelocity(btVector3(0, 0, 0));
    _state->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (Live() && !_state->body->isStaticOrKinematicObject()) _state->body->activate(true);
}

// Reads the flag without Live, so asking never triggers a build and also works for an unregistered
// body.
bool Rigidbody::IsFrozenByGuard() const { return _state->guardFrozen; }

}  // namespace Engine
