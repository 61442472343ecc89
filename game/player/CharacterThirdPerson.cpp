#include "game/player/CharacterThirdPerson.h"

#include <cmath>

#include "engine/render/Camera.h"

using namespace Engine;

SANDBOX_DESCRIBE(CharacterThirdPerson) {
    t.Base<CharacterBase>()
        .Field("userControl", &CharacterThirdPerson::userControl)
        .Field("cam", &CharacterThirdPerson::cam)
        .Field("smoothPhysics", &CharacterThirdPerson::smoothPhysics)
        .Field("smoothAccelerationTime", &CharacterThirdPerson::smoothAccelerationTime)
        .Field("linearAccelerationSpeed", &CharacterThirdPerson::linearAccelerationSpeed)
        .Field("platformFriction", &CharacterThirdPerson::platformFriction)
        .Field("groundStickyEffect", &CharacterThirdPerson::groundStickyEffect)
        .Field("maxVerticalVelocityOnGround", &CharacterThirdPerson::maxVerticalVelocityOnGround)
        .Field("velocityToGroundTangentWeight", &CharacterThirdPerson::velocityToGroundTangentWeight)
        .Field("turnSpeed", &CharacterThirdPerson::turnSpeed)
        .Field("stationaryTurnSpeedMlp", &CharacterThirdPerson::stationaryTurnSpeedMlp)
        .Field("smoothJump", &CharacterThirdPerson::smoothJump)
        .Field("airSpeed", &CharacterThirdPerson::airSpeed)
        .Field("airControl", &CharacterThirdPerson::airControl)
        .Field("jumpPower", &CharacterThirdPerson::jumpPower)
        .Field("jumpRepeatDelayTime", &CharacterThirdPerson::jumpRepeatDelayTime)
        .Field("doubleJumpEnabled", &CharacterThirdPerson::doubleJumpEnabled)
        .Field("doubleJumpPowerMlp", &CharacterThirdPerson::doubleJumpPowerMlp)
        .Field("wallRunLayers", &CharacterThirdPerson::wallRunLayers)
        .Field("wallRunMaxLength", &CharacterThirdPerson::wallRunMaxLength)
        .Field("wallRunMinMoveMag", &CharacterThirdPerson::wallRunMinMoveMag)
        .Field("wallRunMinVelocityY", &CharacterThirdPerson::wallRunMinVelocityY)
        .Field("wallRunRotationSpeed", &CharacterThirdPerson::wallRunRotationSpeed)
        .Field("wallRunMaxRotationAngle", &CharacterThirdPerson::wallRunMaxRotationAngle)
        .Field("wallRunWeightSpeed", &CharacterThirdPerson::wallRunWeightSpeed)
        .Field("crouchCapsuleScaleMlp", &CharacterThirdPerson::crouchCapsuleScaleMlp)
        .Field("_hoverSpring", &CharacterThirdPerson::hoverSpring)
        .Field("_hoverDamper", &CharacterThirdPerson::hoverDamper)
        .Field("fullRootMotion", &CharacterThirdPerson::fullRootMotion)
        .Method("SetAiming", &CharacterThirdPerson::SetAiming)
        .Method("SetIsFP", &CharacterThirdPerson::SetIsFP);
}

UserControlThirdPerson::State& CharacterThirdPerson::Input() {
    if (UserControlThirdPerson* u = userControl.Get()) return u->state;
    return _noInput;
}

void CharacterThirdPerson::SetIsFP(bool value) {
    _isFP = value;
    OnMoveModeChanged.Invoke(IsStrafing());
}

void CharacterThirdPerson::SetIsAiming(bool value) {
    _isAiming = value;
    OnMoveModeChanged.Invoke(IsStrafing());
}

void CharacterThirdPerson::OnCreate() {
    if (!userControl) userControl = GetComponent<UserControlThirdPerson>();
}

void CharacterThirdPerson::OnStart() { Start(); }

void CharacterThirdPerson::Start() {
    CharacterBase::Start();
    _wallNormal = -Math::SafeNormalize(Physics::Gravity());
    _onGround = true;
    animState.onGround = true;
    // A template cannot point at the level's camera: take the main camera's orbit controller.
    if (!cam)
        if (Camera* main = Camera::Main())
            if (auto* orbit = main->GetComponent<CameraController>()) {
                cam = orbit;
                if (!orbit->target) orbit->target = GetTransform();
            }
    if (cam) cam->SetEnabled(false);  // driven from here after every frame
}

void CharacterThirdPerson::Move(const glm::vec3& deltaPosition, const glm::quat& deltaRotation) {
    // Root motion arrives per frame; the physics step turns the sum into a velocity.
    _fixedDeltaTime += Time::DeltaTime();
    _fixedDeltaPosition += deltaPosition;
    _fixedDeltaRotation = _fixedDeltaRotation * deltaRotation;
}

void CharacterThirdPerson::OnUpdate() {
    const float dt = Time::DeltaTime();
    animState.onGround = _onGround;
    animState.moveDirection = GetMoveDirection();
    animState.yVelocity = Math::LerpUnclamped(animState.yVelocity, _velocityY, std::min(1.0f, 10.0f * dt));
    animState.crouch = Input().crouch;
}

glm::vec3 CharacterThirdPerson::GetMoveDirection() {
    const float dt = Time::DeltaTime();
    const UserControlThirdPerson::State& s = Input();
    if (IsStrafing()) {
        _moveDirection = Math::SmoothDamp(_moveDirection, s.move, _moveDirectionVelocity, smoothAccelerationTime,
                                          std::max(dt, 1e-6f));
        _moveDirection = Math::MoveTowards(_moveDirection, s.move, dt * linearAccelerationSpeed);
        return GetTransform()->InverseTransformDirection(_moveDirection);
    }
    const glm::vec3 target(0, 0, glm::length(s.move));
    _moveDirection =
        Math::SmoothDamp(_moveDirection, target, _moveDirectionVelocity, smoothAccelerationTime, std::max(dt, 1e-6f));
    _moveDirection = Math::MoveTowards(_moveDirection, target, dt * linearAccelerationSpeed);
    return _moveDirection * _forwardMlp;
}

void CharacterThirdPerson::OnLateUpdate() {
    if (!cam) return;
    cam->UpdateInput();
    const bool interpolating = _r && _r->Interpolation() == RigidbodyInterpolation::Interpolate;
    if (_fixedFrame || interpolating) cam->UpdateTransform(interpolating ? Time::DeltaTime() : Time::FixedDeltaTime());
    _fixedFrame = false;
}

void CharacterThirdPerson::OnFixedUpdate() {
    if (!_r || !_capsule) return;
    UserControlThirdPerson::State& s = Input();
    const float now = Time::GetTime();
    const glm::vec3 up = Up();

    _gravity = fullRootMotion ? glm::vec3(0) : GetGravity();
    _verticalVelocity = Math::Project(_r->Velocity(), _gravity);
    _velocityY = glm::length(_verticalVelocity);
    if (glm::dot(_verticalVelocity, _gravity) > 0.0f) _velocityY = -_velocityY;

    _r->SetInterpolation(smoothPhysics ? RigidbodyInterpolation::Interpolate : RigidbodyInterpolation::None);

    MoveFixed(_fixedDeltaPosition);
    _fixedDeltaTime = 0;
    _fixedDeltaPosition = glm::vec3(0);
    _fixedDeltaRotation = glm::quat(1, 0, 0, 0);

    Rotate();
    GroundCheck();

    const bool noInput = glm::dot(s.move, s.move) < 1e-10f;
    const bool nearGround = _groundDistance < airborneThreshold * 0.5f;
    _capsule->SetSharedMaterial(noInput && nearGround ? _highFrictionMaterial : _zeroFrictionMaterial);

    const bool stopSlide = !fullRootMotion && _onGround && noInput && glm::length(_r->Velocity()) < 0.5f && nearGround;
    if (gravityTarget) {
        _r->SetUseGravity(false);
        if (!stopSlide) _r->AddForce(_gravity);
    }
    if (stopSlide) {
        _r->SetUseGravity(false);
        _r->SetVelocity(glm::vec3(0));
    } else if (!gravityTarget) {
        _r->SetUseGravity(true);
    }

    if (_onGround) {
        animState.jump = Jump();
        _doubleJumped = false;
        _jumpReleased = false;
    } else if (s.jump) {
        if (_jumpReleased && !_doubleJumped && doubleJumpEnabled) {
            if (userControl) userControl->JumpProcessed();
            _jumpEndTime = now + 0.1f;
            animState.doubleJump = true;
            _r->SetVelocity(s.move * airSpeed + up * jumpPower * doubleJumpPowerMlp);
            _doubleJumped = true;
        }
    } else {
        _jumpReleased = true;
    }

    ScaleCapsule(s.crouch ? crouchCapsuleScaleMlp : 1.0f);
    _fixedFrame = true;
}

void CharacterThirdPerson::MoveFixed(const glm::vec3& deltaPosition) {
    WallRun();
    const UserControlThirdPerson::State& s = Input();
    const float dt = Time::DeltaTime();
    const glm::vec3 up = Up();
    // Root motion arrives once a frame; a slow frame runs several physics steps, and each of
    // them carries the frame's speed (the first one alone would leave the body at a fraction of
    // it). Motion from an earlier frame is never reused: no root motion means no speed.
    glm::vec3 velocity(0);
    if (_fixedDeltaTime > 0.0f) {
        velocity = deltaPosition / _fixedDeltaTime;
        _rootMotionVelocity = velocity;
        _rootMotionFrame = Time::FrameCount();
    } else if (_rootMotionFrame == Time::FrameCount()) {
        velocity = _rootMotionVelocity;
    }
    if (fullRootMotion) {
        _r->SetVelocity(velocity);
        return;
    }
    velocity += Math::ProjectOnPlane(_platformVelocity, up);
    if (_onGround && velocityToGroundTangentWeight > 0.0f) {
        const glm::quat toGround = Math::FromToRotation(up, _normal);
        velocity = glm::slerp(glm::quat(1, 0, 0, 0), toGround, velocityToGroundTangentWeight) * velocity;
    } else if (!_onGround) {
        const glm::vec3 airMove = Math::ProjectOnPlane(s.move * airSpeed, up);
        velocity = Math::Lerp(_r->Velocity(), airMove, std::min(1.0f, dt * airControl));
    }
    if (_onGround && Time::GetTime() > _jumpEndTime) _r->SetVelocity(_r->Velocity() - up * _stickyForce * dt);

    glm::vec3 vertical = Math::Project(_r->Velocity(), _gravity);
    glm::vec3 horizontal = velocity - Math::Project(velocity, _gravity);
    if (_onGround) {
        horizontal = Math::SafeNormalize(horizontal) * std::max(glm::length(horizontal) - glm::length(vertical), 0.0f);
        if (glm::dot(vertical, _gravity) < 0.0f && glm::length(vertical) > maxVerticalVelocityOnGround)
            vertical = glm::normalize(vertical) * maxVerticalVelocityOnGround;
    }
    _r->SetVelocity(horizontal + vertical);
    _forwardMlp = 1.0f;
}

void CharacterThirdPerson::GroundCheck() {
    const float now = Time::GetTime();
    const float dt = Time::DeltaTime();
    const glm::vec3 up = Up();
    glm::vec3 platformVelocityTarget(0);
    _platformAngularVelocity = glm::vec3(0);
    _hit = GetSpherecastHit();
    _normal = up;
    const glm::vec3 pos = _r->Position();
    _groundDistance = std::abs(glm::dot(pos - _hit.point, up));

    if (now > _jumpEndTime && _velocityY < jumpPower * 0.5f) {
        const bool had = _onGround;
        _onGround = false;
        const float threshold = had ? airborneThreshold : airborneThreshold * 0.5f;
        if (_groundDistance < threshold) {
            _onGround = true;
            if (_hit.rigidbody) {
                platformVelocityTarget = _hit.rigidbody->GetPointVelocity(_hit.point);
                _platformAngularVelocity = Math::Project(_hit.rigidbody->AngularVelocity(), up);
            }
            const float height = glm::dot(pos - _hit.point, up);
            const float magnitude = height * hoverSpring - hoverDamper * glm::dot(_r->Velocity(), -_normal);
            _r->AddForce(-_normal * magnitude);
        }
    }
    _platformVelocity =
        _platformVelocity + (platformVelocityTarget - _platformVelocity) * std::min(1.0f, dt * platformFriction);
    _stickyForce = 0.0f;
    if (!_onGround) _lastAirTime = now;
}

bool CharacterThirdPerson::Jump() {
    UserControlThirdPerson::State& s = Input();
    const float now = Time::GetTime();
    if (!s.jump || s.crouch || !animationGrounded || now < _lastAirTime + jumpRepeatDelayTime) return false;
    if (userControl) userControl->JumpProcessed();
    _onGround = false;
    _jumpEndTime = now + 0.1f;
    const glm::vec3 jumpVelocity = s.move * airSpeed + Up() * jumpPower;
    if (smoothJump) {
        StopAllRoutines();
        StartRoutine(JumpSmooth(jumpVelocity - _r->Velocity()));
    } else {
        _r->SetVelocity(jumpVelocity);
    }
    return true;
}

Routine CharacterThirdPerson::JumpSmooth(glm::vec3 jumpVelocity) {
    // Spread over three steps so the take-off does not jolt the ragdoll.
    for (int step = 0; step < 3; ++step) {
        if (_r) _r->AddForce(jumpVelocity / 3.0f, ForceMode::VelocityChange);
        co_await NextFixedStep();
    }
}

void CharacterThirdPerson::KeepUpright() {
    if (!gravityTarget || !_r) return;
    const glm::vec3 away = Math::SafeNormalize(_r->Position() - gravityTarget->Position());
    _r->MoveRotation(Math::FromToRotation(Up(), away) * _r->Rotation());
}

void CharacterThirdPerson::Rotate() {
    const UserControlThirdPerson::State& s = Input();
    const float dt = Time::DeltaTime();
    KeepUpright();
    if (glm::dot(_platformAngularVelocity, _platformAngularVelocity) >= 1e-10f)
        _r->MoveRotation(Math::Euler(_platformAngularVelocity * 57.29578f * dt) * _r->Rotation());

    const bool noInput = glm::dot(s.move, s.move) < 1e-10f;
    glm::vec3 forward;
    if (IsStrafing()) forward = s.lookPos - _r->Position();
    else forward = noInput ? GetTransform()->Forward() : s.move;
    float angle = GetAngleFromForward(forward);
    // Turning round behind the body: go the camera's way instead of spinning on the spot.
    if (std::abs(angle) > 160.0f && s.input.y > -0.2f) {
        const Transform* camT = userControl && userControl->cam ? userControl->cam.Get() : nullptr;
        if (camT) angle = GetAngleFromForward(camT->Forward());
    }
    if (noInput) angle *= (1.01f - std::abs(angle) / 180.0f) * stationaryTurnSpeedMlp;
    _r->MoveRotation(Math::AngleAxis(angle * dt * turnSpeed, Up()) * _r->Rotation());
}

bool CharacterThirdPerson::CanWallRun() const {
    const float now = Time::GetTime();
    const UserControlThirdPerson::State& s = const_cast<CharacterThirdPerson*>(this)->Input();
    return now >= _jumpEndTime - 0.1f && now <= _jumpEndTime - 0.1f + wallRunMaxLength &&
           _velocityY >= wallRunMinVelocityY && glm::length(s.move) >= wallRunMinMoveMag;
}

void CharacterThirdPerson::WallRun() {
    const float dt = Time::DeltaTime();
    const glm::vec3 gravityUp = -Math::SafeNormalize(_gravity);
    bool wallFound = false;
    if (wallRunLayers.value != 0 && CanWallRun()) {
        // Look for a steep surface to either side.
        for (float side : {1.0f, -1.0f}) {
            RaycastHit wall;
            if (Physics::Raycast(_r->Position() + gravityUp, GetTransform()->Right() * side, wall, 1.0f, wallRunLayers,
                                 QueryTriggerInteraction::Ignore) &&
                Math::Angle(wall.normal, gravityUp) > 60.0f) {
                _wallNormal = wall.normal;
                wallFound = true;
                break;
            }
        }
    }
    _wallRunWeight = Math::MoveTowards(_wallRunWeight, wallFound ? 1.0f : 0.0f, dt * wallRunWeightSpeed);
    if (_wallRunWeight <= 0.0f && _lastWallRunWeight <= 0.0f) {
        _lastWallRunWeight = 0.0f;
        return;
    }
    // Lean into the wall, at most wallRunMaxRotationAngle, and hold the fall while running.
    const glm::vec3 leanUp = Math::Slerp(gravityUp, _wallNormal, _wallRunWeight * wallRunMaxRotationAngle / 90.0f);
    const glm::quat target = Math::FromToRotation(Up(), leanUp) * _r->Rotation();
    _r->MoveRotation(glm::slerp(_r->Rotation(), target, std::min(1.0f, dt * wallRunRotationSpeed)));
    if (_wallRunWeight > 0.0f) {
        glm::vec3 v = _r->Velocity();
        const float along = glm::dot(v, gravityUp);
        if (along < 0.0f) v -= gravityUp * along * _wallRunWeight;
        _r->SetVelocity(v);
    }
    if (_wallRunWeight <= 0.0f) _wallRunEndTime = Time::GetTime();
    _lastWallRunWeight = _wallRunWeight;
}
