/*
 * Holds the settings of a joint and tells the physics world how much to redo when one changes. The
 * runtime side sits in a separate JointState, which is handed to the PhysicsWorld while the
 * component is enabled. Setters for the anchor, axes and partner go through Changed, which
 * discards the measured frames; limits and the collision switch go through Refresh, which keeps
 * them. The drive and its target are just stored. The setters that check their input log a bad
 * value and leave the old one in place.
 */
#include "engine/physics/ConfigurableJoint.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/JointState.h"

namespace Engine {

SANDBOX_REGISTER(JointDrive) {
    t.Field("spring", &JointDrive::spring)
        .Field("damper", &JointDrive::damper)
        .Field("maximumForce", &JointDrive::maximumForce);
}

SANDBOX_REGISTER(ConfigurableJoint) {
    t.Field("_connectedBody", &ConfigurableJoint::_connectedBody)
        .Field("_anchor", &ConfigurableJoint::_anchor)
        .Field("_axis", &ConfigurableJoint::_axis)
        .Field("_secondaryAxis", &ConfigurableJoint::_secondaryAxis)
        .Field("_lowTwistLimit", &ConfigurableJoint::_lowTwistLimit)
        .Field("_highTwistLimit", &ConfigurableJoint::_highTwistLimit)
        .Field("_swing1Limit", &ConfigurableJoint::_swing1Limit)
        .Field("_swing2Limit", &ConfigurableJoint::_swing2Limit)
        .Field("_angularDrive", &ConfigurableJoint::_angularDrive)
        .Field("_targetRotation", &ConfigurableJoint::_targetRotation)
        .Field("_enableCollision", &ConfigurableJoint::_enableCollision);
}

// The state points back to its joint, so code that is given only the state can reach the settings.
ConfigurableJoint::ConfigurableJoint() : _state(std::make_unique<detail::JointState>()) { _state->owner = this; }

ConfigurableJoint::~ConfigurableJoint() {
    // A joint that is still registered is taken out here, while _state exists; the members are
    // destroyed after this body.
    if (_state->registered && _state->world) _state->world->Unregister(*this);
}

void ConfigurableJoint::OnEnable() {
    // In a World without physics the joint stays unregistered: setters still store their values,
    // and IsConnected returns false.
    if (PhysicsWorld* w = GetWorld().Get<PhysicsWorld>()) w->Register(*this);
}

void ConfigurableJoint::OnDisable() {
    if (_state->registered && _state->world) _state->world->Unregister(*this);
}

void ConfigurableJoint::Changed() {
    // Cleared even when the joint is not registered, so a change made while it is disabled is not
    // forgotten.
    _state->framesValid = false;  // anchor, axes or partner changed: measure the rest pose again
    if (_state->registered && _state->world) _state->world->MarkDirty(*_state);
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* body) {
    _connectedBody = body;
    Changed();
}

void ConfigurableJoint::SetAnchor(const glm::vec3& a) {
    if (!Math::IsFinite(a)) {
        Log::Error("ConfigurableJoint on '{}': anchor must be a finite point; ignored", GetTransform()->Path());
        return;
    }
    _anchor = a;
    Changed();
}

void ConfigurableJoint::SetAxis(const glm::vec3& a) {
    _axis = a;
    Changed();
}

void ConfigurableJoint::SetSecondaryAxis(const glm::vec3& a) {
    _secondaryAxis = a;
    Changed();
}

void ConfigurableJoint::SetTwistLimits(float low, float high) {
    if (!std::isfinite(low) || !std::isfinite(high)) {
        Log::Error("ConfigurableJoint on '{}': twist limits must be finite degrees; ignored", GetTransform()->Path());
        return;
    }
    _lowTwistLimit = low;
    _highTwistLimit = high;
    Refresh();
}

void ConfigurableJoint::SetSwingLimits(float swing1, float swing2) {
    // Writing !(x >= 0) refuses NaN as well as negatives, since comparisons with NaN are false.
    // Infinity passes that test and is caught by isfinite.
    if (!(swing1 >= 0) || !(swing2 >= 0) || !std::isfinite(swing1) || !std::isfinite(swing2)) {
        Log::Error("ConfigurableJoint on '{}': swing limits must be 0 or more degrees; ignored",
                   GetTransform()->Path());
        return;
    }
    _swing1Limit = swing1;
    _swing2Limit = swing2;
    Refresh();
}

void ConfigurableJoint::SetTargetRotation(const glm::quat& q) {
    // dot(q, q) is the squared length, so quaternions shorter than about 1e-6 are refused: they
    // hold no usable direction to normalize. Other lengths are accepted and scaled, so w = 2 with
    // x, y and z at 0 is stored as the identity.
    if (!Math::IsFinite(q) || glm::dot(q, q) < 1e-12f) {
        Log::Error("ConfigurableJoint on '{}': target rotation must be a finite, non-zero quaternion; ignored",
                   GetTransform()->Path());
        return;
    }
    _targetRotation = glm::normalize(q);
}

void ConfigurableJoint::SetAngularDrive(const JointDrive& drive) {
    // An infinite maximumForce is allowed and means no cap, whereas spring and damper must be
    // finite because they are multiplied into the torque.
    const bool ok = drive.spring >= 0 && drive.damper >= 0 && drive.maximumForce >= 0 && std::isfinite(drive.spring) &&
                    std::isfinite(drive.damper) && !std::isnan(drive.maximumForce);
    if (!ok) {
        Log::Error("ConfigurableJoint on '{}': drive spring, damper and maximum force must be 0 or more; ignored",
                   GetTransform()->Path());
        return;
    }
    _angularDrive = drive;
}

void ConfigurableJoint::SetEnableCollision(bool value) {
    _enableCollision = value;
    Refresh();
}

void ConfigurableJoint::Refresh() {
    if (_state->registered && _state->world) _state->world->MarkDirty(*_state);
}

bool ConfigurableJoint::IsConnected() const {
    if (!_state->registered || !_state->world) return false;
    // Pending work is flushed before inWorld is read, so this const query can still make the
    // physics world do work.
    _state->world->Flush();
    return _state->inWorld;
}

}  // namespace Engine
