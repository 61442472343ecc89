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

void CharacterBase::Start() {
    capsule = GetComponent<CapsuleCollider>();
    r = GetComponent<Rigidbody>();
    if (!capsule || !r) {
        Log::Error("{}: a character needs a CapsuleCollider and a Rigidbody on its object", name());
        return;
    }
    originalHeight = capsule->height();
    originalCenter = capsule->center();

    zeroFrictionMaterial = std::make_shared<PhysicMaterial>();
    zeroFrictionMaterial->SetDynamicFriction(0);
    zeroFrictionMaterial->SetStaticFriction(0);
    zeroFrictionMaterial->SetBounciness(0);
    zeroFrictionMaterial->SetFrictionCombine(PhysicMaterialCombine::Minimum);
    zeroFrictionMaterial->SetBounceCombine(PhysicMaterialCombine::Minimum);
    highFrictionMaterial = std::make_shared<PhysicMaterial>();

    r->SetConstraints(RigidbodyConstraints::FreezeRotation);
}

glm::vec3 CharacterBase::Up() const { return transform()->up(); }

float CharacterBase::GetAngleFromForward(const glm::vec3& worldDirection) const {
    const glm::vec3 local = transform()->InverseTransformDirection(worldDirection);
    return std::atan2(local.x, local.z) * Math::Rad2Deg;
}

glm::vec3 CharacterBase::GetGravity() const {
    if (gravityTarget) return glm::normalize(gravityTarget->position() - transform()->position()) * glm::length(Physics::gravity());
    return Physics::gravity();
}

RaycastHit CharacterBase::GetSpherecastHit() {
    const glm::vec3 up = Up();
    const glm::vec3 pos = r ? r->position() : transform()->position();
    const glm::vec3 vel = r ? r->velocity() : glm::vec3(0);
    const glm::vec3 origin = pos + vel * Time::fixedDeltaTime() + up * airborneThreshold;
    RaycastHit hit;
    if (!Physics::SphereCast(origin, spherecastRadius, -up, hit, airborneThreshold * 2.0f, groundLayers,
                             QueryTriggerInteraction::Ignore)) {
        hit = RaycastHit{};
        hit.point = pos - up * airborneThreshold;
        hit.normal = up;
    }
    return hit;
}

void CharacterBase::ScaleCapsule(float mlp) {
    if (!capsule) return;
    const float step = Time::deltaTime() * 4.0f;
    if (capsule->height() != originalHeight * mlp) {
        capsule->SetHeight(Math::MoveTowards(capsule->height(), originalHeight * mlp, step));
        capsule->SetCenter(Math::MoveTowards(capsule->center(), originalCenter * mlp, step));
    }
}
