#pragma once
// The puppet player's locomotion: a capsule body moved once per physics step from the
// animation's root motion and the player's intent, with a hover spring over the ground, smoothed
// and double jumps, air control, strafing, riding moving bodies, crouch scaling and turning.
//
// The player's data flows one way through a frame, and every value has one writer:
// - CharacterIntent (UserControlThirdPerson.h): written by the user control alone; read here in
//   the fixed steps (move, look, crouch, jump presses) and the frame update (move, crouch).
// - LocomotionState: written here alone, the body's facts at the end of every fixed step and the
//   animation's blend inputs, eased by frame time, in the frame update (which runs before the
//   animation's own). The animation (CustomCharacterAnimation) and anyone else only read it.
// - RootMotionQueue: written by the animation alone, through Move() in the animation phase and
//   SetAnimationGrounded() when its body state changes; the next fixed step here drains the
//   motion and reads whether the pose can take off. Nothing else writes it.
// While the puppet body is down (CharacterPuppet), its fixed step takes no input from the intent
// and it drops the animation's root motion; the intent itself stays as the player left it.
#include "engine/core/Core.h"
#include "game/player/CameraController.h"
#include "game/player/CharacterBase.h"
#include "game/player/UserControlThirdPerson.h"

struct LocomotionState {
    // Set by every fixed step.
    bool onGround = true;
    // The body's speed against gravity (up is positive), m/s.
    float verticalSpeed = 0.0f;
    // Take-offs from the ground so far, and jumps from the air.
    int jumps = 0;
    int doubleJumps = 0;

    // Set in every frame update, eased by frame time for the animation's blends.
    // The move, in the body's space (forward is +z); forward only unless strafing.
    glm::vec3 moveDirection{0};
    // verticalSpeed eased in.
    float easedVerticalSpeed = 0.0f;
    bool crouch = false;
};

struct RootMotionQueue {
    // The animation's root motion summed since the last fixed step, and the frame time it covers
    // (0: nothing queued).
    glm::vec3 deltaPosition{0};
    glm::quat deltaRotation{1, 0, 0, 0};
    float time = 0.0f;
    // The animation plays a ground pose the body can take off from.
    bool animationGrounded = true;
};

class CharacterThirdPerson : public CharacterBase {
    SANDBOX_REFLECT(CharacterThirdPerson);

public:
    Engine::Ref<UserControlThirdPerson> userControl;
    Engine::Ref<CameraController> cam;
    bool smoothPhysics = true;
    float smoothAccelerationTime = 0.2f;
    float linearAccelerationSpeed = 3.0f;
    float platformFriction = 7.0f;
    float groundStickyEffect = 4.0f;
    float maxVerticalVelocityOnGround = 3.0f;
    float velocityToGroundTangentWeight = 0.0f;
    float turnSpeed = 5.0f;
    float stationaryTurnSpeedMlp = 1.0f;
    bool smoothJump = true;
    float airSpeed = 6.0f;
    float airControl = 2.0f;
    float jumpPower = 12.0f;
    float jumpRepeatDelayTime = 0.0f;
    bool doubleJumpEnabled = false;
    float doubleJumpPowerMlp = 1.0f;
    Engine::LayerMask wallRunLayers;
    float wallRunMaxLength = 1.0f;
    float wallRunMinMoveMag = 0.6f;
    float wallRunMinVelocityY = -1.0f;
    float wallRunRotationSpeed = 1.5f;
    float wallRunMaxRotationAngle = 70.0f;
    float wallRunWeightSpeed = 5.0f;
    float crouchCapsuleScaleMlp = 0.6f;
    float hoverSpring = 400.0f;
    float hoverDamper = 20.0f;

    bool IsFP() const { return _isFP; }
    bool IsAiming() const { return _isAiming; }
    bool IsStrafing() const { return _isFP || _isAiming; }
    void SetIsFP(bool value);
    void SetIsAiming(bool value);
    void SetAiming(bool value) { SetIsAiming(value); }
    Engine::Event<bool> OnMoveModeChanged;

    // The root motion moves the body's transform as it comes, without physics.
    bool fullRootMotion = false;
    bool OnGround() const { return _state.onGround; }
    const LocomotionState& State() const { return _state; }
    const CharacterIntent& Intent() const;

    // The animation's, for the next fixed step: one frame of root motion (applied at once with
    // fullRootMotion), and whether the pose it plays can take off.
    virtual void Move(const glm::vec3& deltaPosition, const glm::quat& deltaRotation);
    void SetAnimationGrounded(bool grounded) { _rootMotion.animationGrounded = grounded; }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnFixedUpdate() override;

protected:
    // Whether the intent moves and turns the body this step; the puppet body says no while down.
    virtual bool TakesInput() const { return true; }
    virtual void Rotate();
    // With a gravity target, turns the body's up away from it.
    void KeepUpright();
    virtual bool Jump();
    void MoveFixed(const RootMotionQueue& rootMotion);
    void GroundCheck();
    glm::vec3 GetMoveDirection();
    void WallRun();
    bool CanWallRun() const;
    Engine::Routine JumpSmooth(glm::vec3 jumpVelocity);
    // A jump press not used yet, or the button held.
    bool JumpAsked() const;
    void UseJumpPresses();

    LocomotionState _state;
    RootMotionQueue _rootMotion;
    // The intent's move for this fixed step: zero while the body takes no input.
    glm::vec3 _move{0};
    int _jumpPressesUsed = 0;
    bool _onGround = true;
    bool _isFP = false, _isAiming = false;

    glm::vec3 _moveDirection{0};
    glm::vec3 _moveDirectionVelocity{0};
    glm::vec3 _normal{0, 1, 0};
    glm::vec3 _platformVelocity{0};
    glm::vec3 _platformAngularVelocity{0};
    Engine::RaycastHit _hit;
    float _jumpEndTime = 0, _lastAirTime = 0, _groundDistance = 0, _forwardMlp = 1, _stickyForce = 0;
    glm::vec3 _wallNormal{0, 1, 0};
    float _wallRunWeight = 0, _lastWallRunWeight = 0, _wallRunEndTime = 0;
    glm::vec3 _gravity{0};
    glm::vec3 _verticalVelocity{0};
    float _velocityY = 0;
    bool _doubleJumped = false, _jumpReleased = false, _fixedFrame = false;
    glm::vec3 _rootMotionVelocity{0};
    int64_t _rootMotionFrame = -1;
};
