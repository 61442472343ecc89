#include "game/player/CharacterPuppet.h"

#include <algorithm>

#include "engine/core/SettingCheck.h"
#include "engine/physics/Collision.h"

using namespace Engine;

SANDBOX_REGISTER(CharacterPuppet) {
    t.Base<CharacterThirdPerson>()
        .Field("propMuscle", &CharacterPuppet::propMuscle)
        .Field("puppet", &CharacterPuppet::puppet)
        .Field("followSpeed", &CharacterPuppet::followSpeed)
        .Field("knockOverImpulse", &CharacterPuppet::knockOverImpulse)
        .Field("knockOverSpeed", &CharacterPuppet::knockOverSpeed);
}

void CharacterPuppet::OnStart() {
    CharacterThirdPerson::OnStart();
    const std::string where = "CharacterPuppet on '" + GetTransform()->Path() + "'";
    CheckSetting(where, "followSpeed", followSpeed, DefaultFollowSpeed);
    CheckSetting(where, "knockOverImpulse", knockOverImpulse, DefaultKnockOverImpulse);
    CheckSetting(where, "knockOverSpeed", knockOverSpeed, DefaultKnockOverSpeed);
    if (!puppet) puppet = GetComponentInChildren<RagdollPuppet>();
    if (!puppet)
        Log::Warning("{}: CharacterPuppet found no ragdoll puppet under it; it moves as a plain character", Name());
}

bool CharacterPuppet::InControl() const {
    const RagdollPuppet* p = puppet.Get();
    if (!p) return true;
    return p->IsNormal() && p->CurrentState() != PuppetState::Dead;
}

void CharacterPuppet::Move(const glm::vec3& deltaPosition, const glm::quat& deltaRotation) {
    // Down, the ragdoll takes the capsule along (FollowRagdoll); the animation does not move it.
    if (!fullRootMotion && !InControl()) return;
    CharacterThirdPerson::Move(deltaPosition, deltaRotation);
}

bool CharacterPuppet::TakesInput() const { return InControl(); }

void CharacterPuppet::Rotate() {
    if (InControl()) {
        CharacterThirdPerson::Rotate();
        return;
    }
    KeepUpright();
}

bool CharacterPuppet::Jump() { return InControl() && CharacterThirdPerson::Jump(); }

void CharacterPuppet::OnCollisionEnter(const Collision& collision) {
    RagdollPuppet* p = puppet.Get();
    const Rigidbody* other = collision.rigidbody;
    if (!p || !p->IsNormal() || !(knockOverImpulse > 0.0f) || !other) return;
    if (p->OwnsBody(other)) return;
    // The other body's speed before the hit: the impulse on us is what it lost. A crate the
    // player runs into was at rest, whatever it moves at afterwards.
    glm::vec3 before = other->Velocity();
    if (!other->IsKinematic() && other->Mass() > 0.0f) before += collision.impulse / other->Mass();
    if (glm::length(before) < knockOverSpeed) return;
    if (glm::length(collision.impulse) >= knockOverImpulse) p->LoseBalance();
}

void CharacterPuppet::OnFixedUpdate() {
    CharacterThirdPerson::OnFixedUpdate();
    FollowRagdoll();
}

// Without this the capsule would stand where the fall began: the camera would watch an empty
// spot and the get-up would drag the body back there across the ground.
void CharacterPuppet::FollowRagdoll() {
    const bool inControl = InControl();
    RagdollPuppet* p = puppet.Get();
    const bool gettingUp = p && p->GetBalanceState() == BalanceState::GetUp;
    const bool startsGettingUp = gettingUp && !_wasGettingUp;
    _wasGettingUp = gettingUp;
    if (inControl || !p || !_body || _body->IsKinematic()) return;
    const Rigidbody* hips = p->SimulatedHips();
    if (!hips) return;
    const glm::vec3 up = Up();

    if (gettingUp) {
        // Stand where the get-up animation starts: the model root was put on the ground under
        // the hips, facing the way the body gets up.
        if (startsGettingUp)
            if (Transform* root = p->AnimatedRoot()) {
                const glm::vec3 facing = Math::ProjectOnPlane(root->Forward(), up);
                _body->SetPosition(root->Position());
                if (glm::dot(facing, facing) > 1e-6f)
                    _body->SetRotation(Math::LookRotation(glm::normalize(facing), up));
            }
        _body->SetVelocity(Math::Project(_body->Velocity(), up));
        return;
    }
    const float dt = GetClock().FixedDeltaTime();
    if (!(dt > 0.0f)) return;
    const glm::vec3 toHips = Math::ProjectOnPlane(hips->Position() - _body->Position(), up);
    // Chased every step, a fallen body is never far; one this far away was left behind by a
    // teleport of the capsule, and the puppet brings it over.
    if (glm::dot(toHips, toHips) > MaxFollowDistance * MaxFollowDistance) return;
    glm::vec3 chase = toHips / dt;
    const float speed = glm::length(chase);
    if (speed > followSpeed) chase *= followSpeed / speed;
    _body->SetVelocity(chase + Math::Project(_body->Velocity(), up));
}
