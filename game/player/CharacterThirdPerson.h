#pragma once
// The puppet player's locomotion: a capsule body moved once per physics step from the
// animation's root motion and the move input, with a hover spring over the ground, smoothed and
// double jumps, air control, strafing, riding moving bodies, crouch scaling and turning.
#include "engine/core/Core.h"
#include "game/player/CameraController.h"
#include "game/player/CharacterBase.h"
#include "game/player/UserControlThirdPerson.h"

class CharacterThirdPerson : public CharacterBase {
    SANDBOX_REFLECT(CharacterThirdPerson);

public:
    struct AnimState {
        glm::vec3 moveDirection{0};
        bool jump = false;
        bool crouch = false;
        bool onGround = true;
        float yVelocity = 0.0f;
        bool doubleJump = false;
    };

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

    bool animationGrounded = true;
    bool fullRootMotion = false;
    bool OnGround() const { return _onGround; }
    AnimState animState;

    // One frame of root motion from the animation.
    virtual void Move(const glm::vec3& deltaPosition, const glm::quat& deltaRotation);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnFixedUpdate() override;

protected:
    virtual void Rotate();
    // With a gravity target, turns the body's up away from it.
    void KeepUpright();
    virtual bool Jump();
    void MoveFixed(const glm::vec3& deltaPosition);
    void GroundCheck();
    glm::vec3 GetMoveDirection();
    void WallRun();
    bool CanWallRun() const;
    Engine::Routine JumpSmooth(glm::vec3 jumpVelocity);
    UserControlThirdPerson::State& Input();

    bool _onGround = true;
    bool _isFP = false, _isAiming = false;

    float _fixedDeltaTime = 0;
    glm::vec3 _fixedDeltaPosition{0};
    glm::quat _fixedDeltaRotation{1, 0, 0, 0};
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
    UserControlThirdPerson::State _noInput;
    glm::vec3 _rootMotionVelocity{0};
    int64_t _rootMotionFrame = -1;
};
