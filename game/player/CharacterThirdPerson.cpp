#include "game/player/CharacterThirdPerson.h"

#include <cmath>

#include "engine/render/Camera.h"

using namespace Engine;

SANDBOX_REGISTER(CharacterThirdPerson) {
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
        .Field("_hoverSpring", &CharacterThirdPerson::_hoverSpring)
        .Field("_hoverDamper", &CharacterThirdPerson::_hoverDamper)
        .Field("fullRootMotion", &CharacterThirdPerson::fullRootMotion)
        .Method("SetAiming", &CharacterThirdPerson::SetAiming)
        .Method("SetIsFP", &CharacterThirdPerson::SetIsFP);
}

UserControlThirdPerson::State& CharacterThirdPerson::input() {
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
    wallNormal = -Math::SafeNormalize(Physics::gravity());
    _onGround = true;
    animState.onGround = true;
    // A template cannot point at the level's camera: take the main camera's orbit controller.
    if (!cam)
        if (Camera* main = Camera::main())
            if (auto* orbit = main->GetComponent<CameraController>()) {
                cam = orbit;
                if (!orbit->target) orbit->target = transform();
            }
    if (cam) cam->SetEnabled(false);  // driven from here after every frame
}

void CharacterThirdPerson::Move(const glm::vec3& deltaPosition, const glm::quat& deltaRotation) {
    // Root motion arrives per frame; the physics step turns the sum into a velocity.
    fixedDeltaTime += Time::deltaTime();
    fixedDeltaPosition += deltaPosition;
    fixedDeltaRotation = fixedDeltaRotation * deltaRotation;
}

void CharacterThirdPerson::OnUpdate() {
    const float dt = Time::deltaTime();
    animState.onGround = _onGround;
    animState.moveDirection = GetMoveDirection();
    animState.yVelocity = Math::LerpUnclamped(animState.yVelocity, velocityY, std::min(1.0f, 10.0f * dt));
    animState.crouch = input().crouch;
}

glm::vec3 CharacterThirdPerson::GetMoveDirection() {
    const float dt = Time::deltaTime();
    const UserControlThirdPerson::State& s = input();
    if (IsStrafing()) {
        moveDirection = Math::SmoothDamp(moveDirection, s.move, moveDirectionVelocity, smoothAccelerationTime,
                                         std::max(dt, 1e-6f));
        moveDirection = Math::MoveTowards(moveDirection, s.move, dt * linearAccelerationSpeed);
        return transform()->InverseTransformDirection(moveDirection);
    }
    const glm::vec3 target(0, 0, glm::length(s.move));
    moveDirection = Math::SmoothDamp(moveDirection, target, moveDirectionVelocity, smoothAccelerationTime,
                                     std::max(dt, 1e-6f));
    moveDirection = Math::MoveTowards(moveDirection, target, dt * linearAccelerationSpeed);
    return moveDirection * forwardMlp;
}

void CharacterThirdPerson::OnLateUpdate() {
    if (!cam) return;
    cam->UpdateInput();
    const bool interpolating = r && r->interpolation() == RigidbodyInterpolation::Interpolate;
    if (fixedFrame || interpolating) cam->UpdateTransform(interpolating ? Time::deltaTime() : Time::fixedDeltaTime());
    fixedFrame = false;
}

void CharacterThirdPerson::OnFixedUpdate() {
    if (!r || !capsule) return;
    UserControlThirdPerson::State& s = input();
    const float now = Time::time();
    const glm::vec3 up = Up();

    gravity = fullRootMotion ? glm::vec3(0) : GetGravity();
    verticalVelocity = Math::Project(r->velocity(), gravity);
    velocityY = glm::length(verticalVelocity);
    if (glm::dot(verticalVelocity, gravity) > 0.0f) velocityY = -velocityY;

    r->SetInterpolation(smoothPhysics ? RigidbodyInterpolation::Interpolate : RigidbodyInterpolation::None);

    MoveFixed(fixedDeltaPosition);
    fixedDeltaTime = 0;
    fixedDeltaPosition = glm::vec3(0);
    fixedDeltaRotation = glm::quat(1, 0, 0, 0);

    Rotate();
    GroundCheck();

    const bool noInput = glm::dot(s.move, s.move) < 1e-10f;
    const bool nearGround = groundDistance < airborneThreshold * 0.5f;
    capsule->SetSharedMaterial(noInput && nearGround ? highFrictionMaterial : zeroFrictionMaterial);

    const bool stopSlide = !fullRootMotion && _onGround && noInput && glm::length(r->velocity()) < 0.5f && nearGround;
    if (gravityTarget) {
        r->SetUseGravity(false);
        if (!stopSlide) r->AddForce(gravity);
    }
    if (stopSlide) {
        r->SetUseGravity(false);
        r->SetVelocity(glm::vec3(0));
    } else if (!gravityTarget) {
        r->SetUseGravity(true);
    }

    if (_onGround) {
        animState.jump = Jump();
        doubleJumped = false;
        jumpReleased = false;
    } else if (s.jump) {
        if (jumpReleased && !doubleJumped && doubleJumpEnabled) {
            if (userControl) userControl->JumpProcessed();
            jumpEndTime = now + 0.1f;
            animState.doubleJump = true;
            r->SetVelocity(s.move * airSpeed + up * jumpPower * doubleJumpPowerMlp);
            doubleJumped = true;
        }
    } else {
        jumpReleased = true;
    }

    ScaleCapsule(s.crouch ? crouchCapsuleScaleMlp : 1.0f);
    fixedFrame = true;
}

void CharacterThirdPerson::MoveFixed(const glm::vec3& deltaPosition) {
    WallRun();
    const UserControlThirdPerson::State& s = input();
    const float dt = Time::deltaTime();
    const glm::vec3 up = Up();
    // Root motion arrives once a frame; a slow frame runs several physics steps, and each of
    // them carries the frame's speed (the first one alone would leave the body at a fraction of
    // it). Motion from an earlier frame is never reused: no root motion means no speed.
    glm::vec3 velocity(0);
    if (fixedDeltaTime > 0.0f) {
        velocity = deltaPosition / fixedDeltaTime;
        _rootMotionVelocity = velocity;
        _rootMotionFrame = Time::frameCount();
    } else if (_rootMotionFrame == Time::frameCount()) {
        velocity = _rootMotionVelocity;
    }
    if (fullRootMotion) {
        r->SetVelocity(velocity);
        return;
    }
    velocity += Math::ProjectOnPlane(platformVelocity, up);
    if (_onGround && velocityToGroundTangentWeight > 0.0f) {
        const glm::quat toGround = Math::FromToRotation(up, normal);
        velocity = glm::slerp(glm::quat(1, 0, 0, 0), toGround, velocityToGroundTangentWeight) * velocity;
    } else if (!_onGround) {
        const glm::vec3 airMove = Math::ProjectOnPlane(s.move * airSpeed, up);
        velocity = Math::Lerp(r->velocity(), airMove, std::min(1.0f, dt * airControl));
    }
    if (_onGround && Time::time() > jumpEndTime) r->SetVelocity(r->velocity() - up * stickyForce * dt);

    glm::vec3 vertical = Math::Project(r->velocity(), gravity);
    glm::vec3 horizontal = velocity - Math::Project(velocity, gravity);
    if (_onGround) {
        horizontal = Math::SafeNormalize(horizontal) * std::max(glm::length(horizontal) - glm::length(vertical), 0.0f);
        if (glm::dot(vertical, gravity) < 0.0f && glm::length(vertical) > maxVerticalVelocityOnGround)
            vertical = glm::normalize(vertical) * maxVerticalVelocityOnGround;
    }
    r->SetVelocity(horizontal + vertical);
    forwardMlp = 1.0f;
}

void CharacterThirdPerson::GroundCheck() {
    const float now = Time::time();
    const float dt = Time::deltaTime();
    const glm::vec3 up = Up();
    glm::vec3 platformVelocityTarget(0);
    platformAngularVelocity = glm::vec3(0);
    hit = GetSpherecastHit();
    normal = up;
    const glm::vec3 pos = r->position();
    groundDistance = std::abs(glm::dot(pos - hit.point, up));

    if (now > jumpEndTime && velocityY < jumpPower * 0.5f) {
        const bool had = _onGround;
        _onGround = false;
        const float threshold = had ? airborneThreshold : airborneThreshold * 0.5f;
        if (groundDistance < threshold) {
            _onGround = true;
            if (hit.rigidbody) {
                platformVelocityTarget = hit.rigidbody->GetPointVelocity(hit.point);
                platformAngularVelocity = Math::Project(hit.rigidbody->angularVelocity(), up);
            }
            const float height = glm::dot(pos - hit.point, up);
            const float magnitude = height * _hoverSpring - _hoverDamper * glm::dot(r->velocity(), -normal);
            r->AddForce(-normal * magnitude);
        }
    }
    platformVelocity = platformVelocity + (platformVelocityTarget - platformVelocity) * std::min(1.0f, dt * platformFriction);
    stickyForce = 0.0f;
    if (!_onGround) lastAirTime = now;
}

bool CharacterThirdPerson::Jump() {
    UserControlThirdPerson::State& s = input();
    const float now = Time::time();
    if (!s.jump || s.crouch || !AnimationGrounded || now < lastAirTime + jumpRepeatDelayTime) return false;
    if (userControl) userControl->JumpProcessed();
    _onGround = false;
    jumpEndTime = now + 0.1f;
    const glm::vec3 jumpVelocity = s.move * airSpeed + Up() * jumpPower;
    if (smoothJump) {
        StopAllRoutines();
        StartRoutine(JumpSmooth(jumpVelocity - r->velocity()));
    } else {
        r->SetVelocity(jumpVelocity);
    }
    return true;
}

Routine CharacterThirdPerson::JumpSmooth(glm::vec3 jumpVelocity) {
    // Spread over three steps so the take-off does not jolt the ragdoll.
    for (int step = 0; step < 3; ++step) {
        if (r) r->AddForce(jumpVelocity / 3.0f, ForceMode::VelocityChange);
        co_await NextFixedStep();
    }
}

void CharacterThirdPerson::KeepUpright() {
    if (!gravityTarget || !r) return;
    const glm::vec3 away = Math::SafeNormalize(r->position() - gravityTarget->position());
    r->MoveRotation(Math::FromToRotation(Up(), away) * r->rotation());
}

void CharacterThirdPerson::Rotate() {
    const UserControlThirdPerson::State& s = input();
    const float dt = Time::deltaTime();
    KeepUpright();
    if (glm::dot(platformAngularVelocity, platformAngularVelocity) >= 1e-10f)
        r->MoveRotation(Math::Euler(platformAngularVelocity * 57.29578f * dt) * r->rotation());

    const bool noInput = glm::dot(s.move, s.move) < 1e-10f;
    glm::vec3 forward;
    if (IsStrafing()) forward = s.lookPos - r->position();
    else forward = noInput ? transform()->forward() : s.move;
    float angle = GetAngleFromForward(forward);
    // Turning round behind the body: go the camera's way instead of spinning on the spot.
    if (std::abs(angle) > 160.0f && s.input.y > -0.2f) {
        const Transform* camT = userControl && userControl->cam ? userControl->cam.Get() : nullptr;
        if (camT) angle = GetAngleFromForward(camT->forward());
    }
    if (noInput) angle *= (1.01f - std::abs(angle) / 180.0f) * stationaryTurnSpeedMlp;
    r->MoveRotation(Math::AngleAxis(angle * dt * turnSpeed, Up()) * r->rotation());
}

bool CharacterThirdPerson::CanWallRun() const {
    const float now = Time::time();
    const UserControlThirdPerson::State& s = const_cast<CharacterThirdPerson*>(this)->input();
    return now >= jumpEndTime - 0.1f && now <= jumpEndTime - 0.1f + wallRunMaxLength &&
           velocityY >= wallRunMinVelocityY && glm::length(s.move) >= wallRunMinMoveMag;
}

void CharacterThirdPerson::WallRun() {
    const float dt = Time::deltaTime();
    const glm::vec3 gravityUp = -Math::SafeNormalize(gravity);
    bool wallFound = false;
    if (wallRunLayers.value != 0 && CanWallRun()) {
        // Look for a steep surface to either side.
        for (float side : {1.0f, -1.0f}) {
            RaycastHit wall;
            if (Physics::Raycast(r->position() + gravityUp, transform()->right() * side, wall, 1.0f, wallRunLayers,
                                 QueryTriggerInteraction::Ignore) &&
                Math::Angle(wall.normal, gravityUp) > 60.0f) {
                wallNormal = wall.normal;
                wallFound = true;
                break;
            }
        }
    }
    wallRunWeight = Math::MoveTowards(wallRunWeight, wallFound ? 1.0f : 0.0f, dt * wallRunWeightSpeed);
    if (wallRunWeight <= 0.0f && lastWallRunWeight <= 0.0f) {
        lastWallRunWeight = 0.0f;
        return;
    }
    // Lean into the wall, at most wallRunMaxRotationAngle, and hold the fall while running.
    const glm::vec3 leanUp = Math::Slerp(gravityUp, wallNormal, wallRunWeight * wallRunMaxRotationAngle / 90.0f);
    const glm::quat target = Math::FromToRotation(Up(), leanUp) * r->rotation();
    r->MoveRotation(glm::slerp(r->rotation(), target, std::min(1.0f, dt * wallRunRotationSpeed)));
    if (wallRunWeight > 0.0f) {
        glm::vec3 v = r->velocity();
        const float along = glm::dot(v, gravityUp);
        if (along < 0.0f) v -= gravityUp * along * wallRunWeight;
        r->SetVelocity(v);
    }
    if (wallRunWeight <= 0.0f) wallRunEndTime = Time::time();
    lastWallRunWeight = wallRunWeight;
}
