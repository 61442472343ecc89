#pragma once
// The puppet player's locomotion with its active ragdoll: while the ragdoll has lost its
// balance or is getting up (or the body is dead), it gives up control. The input does not move
// it, it does not jump, and it only keeps upright; meanwhile the capsule follows the fallen body
// so the camera and the model stay with it, and it stands where the body gets up.
#include "engine/core/Core.h"
#include "game/foundation/RagdollPuppet.h"
#include "game/player/CharacterThirdPerson.h"

class CharacterPuppet : public CharacterThirdPerson {
    SANDBOX_REFLECT(CharacterPuppet);

    static constexpr float DefaultFollowSpeed = 12.0f;
    static constexpr float DefaultKnockOverImpulse = 150.0f;
    static constexpr float DefaultKnockOverSpeed = 3.0f;

public:
    // The muscle that holds props (weapons hang on it); optional.
    Engine::Ref<Engine::Transform> propMuscle;
    // The model's ragdoll, the one way to the puppet; found under this body when not set.
    Engine::Ref<RagdollPuppet> puppet;
    // Fastest the capsule chases the fallen body, in m/s.
    float followSpeed = DefaultFollowSpeed;
    // The capsule shields the ragdoll from most hits, so a hard hit on it knocks the body over:
    // an impulse of at least knockOverImpulse (N s) from a body moving at knockOverSpeed (m/s)
    // or faster. A crate walked into or landed on is at rest and does not count. 0 turns it off.
    float knockOverImpulse = DefaultKnockOverImpulse;
    float knockOverSpeed = DefaultKnockOverSpeed;

    // Locomotion and input drive the body: the balance is normal and the body is alive.
    bool InControl() const;

    void OnStart() override;
    void Move(const glm::vec3& deltaPosition, const glm::quat& deltaRotation) override;
    void OnFixedUpdate() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

protected:
    bool TakesInput() const override;
    void Rotate() override;
    bool Jump() override;

private:
    static constexpr float MaxFollowDistance = 5.0f;
    void FollowRagdoll();
    bool _wasGettingUp = false;
};
