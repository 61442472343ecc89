#include "game/player/CharacterPuppet.h"

#include <algorithm>

#include "engine/core/SettingCheck.h"
#include "engine/physics/Collision.h"
#include "engine/puppet/Puppet.h"
#include "engine/puppet/PuppetBalance.h"

using namespace Engine;

SANDBOX_DESCRIBE(CharacterPuppet) {
    t.Base<CharacterThirdPerson>()
        .Field("propMuscle", &CharacterPuppet::propMuscle)
        .Field("puppet", &CharacterPuppet::puppet)
        .Field("followSpeed", &CharacterPuppet::followSpeed)
        .Field("knockOverImpulse", &CharacterPuppet::knockOverImpulse)
        .Field("knockOverSpeed", &CharacterPuppet::knockOverSpeed);
}

void CharacterPuppet::Start() {
    CharacterThirdPerson::Start();
    const std::string where = "CharacterPuppet on '" + GetTransform()->Path() + "'";
    CheckSetting(where, "followSpeed", followSpeed, DefaultFollowSpeed);
    CheckSetting(where, "knockOverImpulse", knockOverImpulse, DefaultKnockOverImpulse);
    CheckSetting(where, "knockOverSpeed", knockOverSpeed, DefaultKnockOverSpeed);
    if (puppet) return;
    if (Transform* parent = GetTransform()->Parent()) puppet = parent->GetComponentInChildren<PuppetBalance>();
    if (!puppet)
        Log::Warning("{}: CharacterPuppet found no puppet balance next to it; it moves as a plain character", Name());
}

bool CharacterPuppet::InControl() const {
    const PuppetBalance* b = puppet.Get();
    if (!b) return true;
    if (!b->IsNormal()) return false;
    const Puppet* p = b->GetPuppet();
    return !p || p->State() != Engine::PuppetState::Dead;
}

void CharacterPuppet::Move(const glm::vec3& deltaPosition, const glm::quat& deltaRotation) {
    if (!InControl()) {
        Input().move = glm::vec3(0);
        return;
    }
    CharacterThirdPerson::Move(deltaPosition, deltaRotation);
}

void CharacterPuppet::Rotate() {
    if (InControl()) {
        CharacterThirdPerson::Rotate();
        return;
    }
    KeepUpright();
}

bool CharacterPuppet::Jump() { return InControl() && CharacterThirdPerson::Jump(); }

void CharacterPuppet::OnCollisionEnter(const Collision& collision) {
    PuppetBalance* b = puppet.Get();
    const Rigidbody* other = collision.rigidbody;
    if (!b || !b->IsNormal() || !(knockOverImpulse > 0.0f) || !other) return;
    if (Puppet::FromBody(other) == b->GetPuppet()) return;
    // The other body's speed before the hit: the impulse on us is what it lost. A crate the
    // player runs into was at rest, whatever it moves at afterwards.
    glm::vec3 before = other->Velocity();
    if (!other->IsKinematic() && other->Mass() > 0.0f) before += collision.impulse / other->Mass();
    if (glm::length(before) < knockOverSpeed) return;
    if (glm::length(collision.impulse) >= knockOverImpulse) b->LoseBalance();
}

void CharacterPuppet::OnFixedUpdate() {
    CharacterThirdPerson::OnFixedUpdate();
    FollowRagdoll();
}

// Without this the capsule would stand where the fall began: the camera would watch an empty
// spot and the get-up would drag the body back there across the ground.
void CharacterPuppet::FollowRagdoll() {
    const bool inControl = InControl();
    PuppetBalance* b = puppet.Get();
    Puppet* p = b ? b->GetPuppet() : nullptr;
    const bool gettingUp = b && b->State() == Engine::BalanceState::GetUp;
    const bool startsGettingUp = gettingUp && !_wasGettingUp;
    _wasGettingUp = gettingUp;
    if (inControl || !p || !_r || _r->IsKinematic() || p->MuscleCount() == 0 || p->Mode() != PuppetMode::Active) return;
    const Rigidbody* hips = p->Muscles()[0].body.Get();
    if (!hips) return;
    const glm::vec3 up = Up();

    if (gettingUp) {
        // Stand where the get-up animation starts: the model root was put on the ground under
        // the hips, facing the way the body gets up.
        if (startsGettingUp)
            if (Transform* root = p->TargetRoot()) {
                const glm::vec3 facing = Math::ProjectOnPlane(root->Forward(), up);
                _r->SetPosition(root->Position());
                if (glm::dot(facing, facing) > 1e-6f) _r->SetRotation(Math::LookRotation(glm::normalize(facing), up));
            }
        _r->SetVelocity(Math::Project(_r->Velocity(), up));
        return;
    }
    const float dt = Time::FixedDeltaTime();
    if (!(dt > 0.0f)) return;
    const glm::vec3 toHips = Math::ProjectOnPlane(hips->Position() - _r->Position(), up);
    // Chased every step, a fallen body is never far; one this far away was left behind by a
    // teleport of the capsule, and the puppet brings it over.
    if (glm::dot(toHips, toHips) > MaxFollowDistance * MaxFollowDistance) return;
    glm::vec3 chase = toHips / dt;
    const float speed = glm::length(chase);
    if (speed > followSpeed) chase *= followSpeed / speed;
    _r->SetVelocity(chase + Math::Project(_r->Velocity(), up));
}
