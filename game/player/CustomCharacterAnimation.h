#pragma once
// Animates the puppet player's body: reads the locomotion's published state every frame (never
// writes it), turns it into blend parameters, and runs the body state machine (ground, strafe,
// airborne, get-up, death, plus states other components add, such as the fall). Queues the
// animation's root motion and whether its pose is grounded for the locomotion's next fixed step
// (the RootMotionQueue, CharacterThirdPerson.h), keeps the model glued smoothly to the capsule,
// plays footsteps, and turns hard landings into a frozen ragdoll or death.
#include <memory>
#include <vector>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Blend1DState.h"
#include "engine/anim/Blend2DState.h"
#include "engine/anim/ClipTransition.h"
#include "engine/core/Core.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/ik/BodyIK.h"
#include "game/foundation/RagdollPuppet.h"
#include "game/foundation/StateMachine.h"
#include "game/player/CharacterThirdPerson.h"
#include "game/player/Health.h"

class OnGroundDirectional;
class OnGroundStrafe;
class Airborne;
class GetUp;
class Death;

class CustomCharacterAnimation : public Engine::Behaviour {
    SANDBOX_REFLECT(CustomCharacterAnimation);

public:
    CustomCharacterAnimation();
    ~CustomCharacterAnimation() override;

    bool smoothFollow = true;
    float smoothFollowSpeed = 20.0f;
    float runCycleLegOffset = 0.2f;
    float animSpeedMultiplier = 1.0f;
    Engine::Ref<CharacterThirdPerson> characterController;
    // How far the landing sinks the hips at its deepest (the body effector's full weight).
    float landingDip = 0.1f;

    void SetGetUp();
    void SetGetUp(bool isOnSupine);
    void SetDeath();
    float GetAngleFromForward(const glm::vec3& worldDirection) const;

    StateMachine<CustomCharacterAnimation>& BodyStateMachine() { return _machine; }
    OnGroundDirectional* SOnGround() const { return _onGround; }
    OnGroundStrafe* SOnGroundStrafe() const { return _onGroundStrafe; }
    Airborne* SAirborne() const { return _airborne; }
    GetUp* SGetUp() const { return _getUp; }
    Death* SDeath() const { return _death; }
    // States other components supply before the first frame (the fall behaviour's).
    std::vector<std::unique_ptr<State<CustomCharacterAnimation>>>& ExternalStates() { return _externalStates; }
    // Appends to ExternalStates; a state that comes after the first frame (its puppet was set up
    // late) joins the machine at once.
    void AddExternalState(std::unique_ptr<State<CustomCharacterAnimation>> state);

    bool AnimationGrounded() const { return _animationGrounded; }
    void SetAnimationGrounded(bool value);

    // For the states.
    Engine::AnimationPlayer* Animator() const { return _animator; }
    RagdollPuppet* GetPuppet() const { return _puppet.Get(); }
    Health* GetHealth() const { return _health.Get(); }
    Engine::FeedbackPlayer* StepPlayer() const { return _stepPlayer.Get(); }
    const Engine::Blend1DTransition& OnGroundMixer() const { return _onGroundMixer; }
    const Engine::Blend2DTransition& OnGroundStrafeMixer() const { return _onGroundStrafeMixer; }
    const Engine::Blend2DTransition& JumpMixer() const { return _jumpMixer; }
    const Engine::ClipTransition& GetUpProne() const { return _getUpProne; }
    const Engine::ClipTransition& GetUpSupine() const { return _getUpSupine; }
    float Forward() const { return _forward; }
    float Right() const { return _right; }
    float Jump() const { return _jump; }
    float JumpLeg() const { return _jumpLeg; }
    bool OnGround() const { return _onGroundFlag; }
    // The body effector weight of the full-body IK, animated on landing.
    float bodyEffectorWeight = 0.0f;

    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    void ApplyLanding();
    void OnRootMotion(glm::vec3 deltaPosition, glm::quat deltaRotation);

    Engine::Ref<RagdollPuppet> _puppet;
    Engine::Ref<Engine::BodyIK> _fbbik;
    Engine::Ref<Engine::FeedbackPlayer> _stepPlayer;
    Engine::Blend1DTransition _onGroundMixer;
    Engine::Blend2DTransition _onGroundStrafeMixer;
    Engine::Blend2DTransition _jumpMixer;
    Engine::ClipTransition _getUpProne;
    Engine::ClipTransition _getUpSupine;
    Engine::Ref<Health> _health;

    Engine::AnimationPlayer* _animator = nullptr;
    StateMachine<CustomCharacterAnimation> _machine;
    OnGroundDirectional* _onGround = nullptr;
    OnGroundStrafe* _onGroundStrafe = nullptr;
    Airborne* _airborne = nullptr;
    GetUp* _getUp = nullptr;
    Death* _death = nullptr;
    std::vector<std::unique_ptr<State<CustomCharacterAnimation>>> _externalStates;

    float _forward = 0, _right = 0, _jump = 0, _jumpLeg = 0;
    bool _onGroundFlag = true;
    bool _animationGrounded = true;
    int _lastJumps = 0;
    bool _started = false;
    glm::vec3 _lastPosition{0};
    glm::quat _lastRotation{1, 0, 0, 0};
    glm::vec3 _localPosition{0};
    glm::quat _localRotation{1, 0, 0, 0};
    Engine::SubscriptionId _rootMotion = 0;
};
