/*
 * Gives derived character bodies their start-up set-up and the ground, gravity and capsule queries
 * they build on. OnStart has to run first: it looks up the capsule and body and records the
 * capsule's standing size, which ScaleCapsule later multiplies. The probe and the resize tolerate
 * a missing component.
 */
#include "game/player/CharacterBase.h"

#include <cmath>

using namespace Engine;

SANDBOX_REGISTER(CharacterBase) {
    t.Field("gravityTarget", &CharacterBase::gravityTarget)
        .Field("airborneThreshold", &CharacterBase::airborneThreshold)
        .Field("slopeStartAngle", &CharacterBase::slopeStartAngle)
        .Field("slopeEndAngle", &CharacterBase::slopeEndAngle)
        .Field("spherecastRadius", &CharacterBase::spherecastRadius)
        .Field("groundLayers", &CharacterBase::groundLayers);
}

void CharacterBase::OnStart() {
    _capsule = GetComponent<CapsuleCollider>();
    _body = GetComponent<Rigidbody>();
    if (!_capsule || !_body) {
        Log::Error("{}: a character needs a CapsuleCollider and a Rigidbody on its object", Name());
        return;
    }
    // Kept as the full-size reference, so repeated scaling never compounds.
    _originalHeight = _capsule->Height();
    _originalCenter = _capsule->Center();

    _zeroFrictionMaterial = std::make_shared<PhysicMaterial>();
    _zeroFrictionMaterial->SetDynamicFriction(0);
    _zeroFrictionMaterial->SetStaticFriction(0);
    _zeroFrictionMaterial->SetBounciness(0);
    // Minimum lets the zero win over the friction of whatever surface is touched.
    _zeroFrictionMaterial->SetFrictionCombine(PhysicMaterialCombine::Minimum);
    _zeroFrictionMaterial->SetBounceCombine(PhysicMaterialCombine::Minimum);
    _highFrictionMaterial = std::make_shared<PhysicMaterial>();

    // Physics contacts can't tip the body over; turning is left to code.
    _body->SetConstraints(RigidbodyConstraints::FreezeRotation);
}

glm::vec3 CharacterBase::Up() const { return GetTransform()->Up(); }

float CharacterBase::GetAngleFromForward(const glm::vec3& worldDirection) const {
    const glm::vec3 local = GetTransform()->InverseTransformDirection(worldDirection);
    // x before z makes forward 0, right 90 and left -90 degrees.
    return std::atan2(local.x, local.z) * Math::Rad2Deg;
}

glm::vec3 CharacterBase::GetGravity() const {
    // The target changes only the direction; the strength stays that of the world's gravity.
    if (gravityTarget)
        return glm::normalize(gravityTarget->Position() - GetTransform()->Position()) *
               glm::length(Physics(GetWorld()).Gravity());
    return Physics(GetWorld()).Gravity();
}

RaycastHit CharacterBase::GetSpherecastHit() {
    const glm::vec3 up = Up();
    const glm::vec3 pos = _body ? _body->Position() : GetTransform()->Position();
    const glm::vec3 vel = _body ? _body->Velocity() : glm::vec3(0);
    // Starts one threshold above where the body will be after this physics step. With 0.6 the cast
    // runs 1.2 down, so it reaches about 0.6 below the position.
    const glm::vec3 origin = pos + vel * GetClock().FixedDeltaTime() + up * airborneThreshold;
    RaycastHit hit;
    if (!Physics(GetWorld())
             .SphereCast(origin, spherecastRadius, -up, hit, airborneThreshold * 2.0f, groundLayers,
                         QueryTriggerInteraction::Ignore)) {
        hit = RaycastHit{};
        // A miss still yields a usable hit: level ground exactly one threshold below, so callers
        // get a valid normal.
        hit.point = pos - up * airborneThreshold;
        hit.normal = up;
    }
    return hit;
}

void CharacterBase::ScaleCapsule(float mlp) {
    if (!_capsule) return;
    // Four units per second: a height of 2 scaled by 0.5 takes a quarter of a second.
    const float step = GetClock().DeltaTime() * 4.0f;
    if (_capsule->Height() != _originalHeight * mlp) {
        _capsule->SetHeight(Math::MoveTowards(_capsule->Height(), _originalHeight * mlp, step));
        _capsule->SetCenter(Math::MoveTowards(_capsule->Center(), _originalCenter * mlp, step));
    }
}
