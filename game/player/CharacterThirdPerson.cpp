/*
 * Turns the player's intent and the animation's root motion into movement of a physics body. Move
 * queues root motion per frame, and OnFixedUpdate drains it in a fixed order: wall run and
 * velocity, rotation, ground check, friction and gravity, then jumping. Since the ground check
 * comes after movement and rotation, those two work with the ground and platform found one step
 * earlier. OnUpdate smooths values into _state, and OnLateUpdate moves the camera last.
 */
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
        .Field("_hoverSpring", &CharacterThirdPerson::hoverSpring)
        .Field("_hoverDamper", &CharacterThirdPerson::hoverDamper)
        .Field("fullRootMotion", &CharacterThirdPerson::fullRootMotion)
        .Method("SetAiming", &CharacterThirdPerson::SetAiming)
        .Method("SetIsFP", &CharacterThirdPerson::SetIsFP);
}

// An empty intent stands in when no control is set, so callers need no null check.
const CharacterIntent& CharacterThirdPerson::Intent() const {
    static const CharacterIntent NoIntent;
    if (const UserControlThirdPerson* u = userControl.Get()) return u->Intent();
    return NoIntent;
}

// Presses are counted, so a tap that begins and ends between two physics steps is still seen: 3
// presses against 2 used keeps asking until UseJumpPresses copies the 3. A held button asks
// regardless of the count.
bool CharacterThirdPerson::JumpAsked() const {
    const CharacterIntent& intent = Intent();
    return intent.jumpHeld || intent.jumpPresses != _jumpPressesUsed;
}

void CharacterThirdPerson::UseJumpPresses() { _jumpPressesUsed = Intent().jumpPresses; }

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

void CharacterThirdPerson::OnStart() {
    CharacterBase::OnStart();
    _wallNormal = -Math::SafeNormalize(Physics(GetWorld()).Gravity());
    _onGround = true;
    _state.onGround = true;
    // A template cannot point at the level's camera: take the main camera's orbit controller.
    if (!cam)
        if (Camera* main = Camera::Main(GetWorld()))
            if (auto* orbit = main->GetComponent<CameraController>()) {
                cam = orbit;
                if (!orbit->target) orbit->target = GetTransform();
            }
    if (cam) cam->SetEnabled(false);  // driven from here after every frame
}

void CharacterThirdPerson::Move(const glm::vec3& deltaPosition, const glm::quat& deltaRotation) {
    // Nothing is queued in this mode, so MoveFixed finds no root motion and gives the body zero
    // velocity.
    if (fullRootMotion) {
        Transform* t = GetTransform();
        t->SetPosition(t->Position() + deltaPosition);
        t->SetRotation(deltaRotation * t->Rotation());
        return;
    }
    // Root motion arrives per frame; the physics step turns the sum into a velocity.
    _rootMotion.time += GetClock().DeltaTime();
    // Time is summed along with distance so that MoveFixed can divide them: two frames of 0.01 s
    // and 0.05 units each give 0.1 / 0.02 = 5 units per second.
    _rootMotion.deltaPosition += deltaPosition;
    _rootMotion.deltaRotation = _rootMotion.deltaRotation * deltaRotation;
}

void CharacterThirdPerson::OnUpdate() {
    const float dt = GetClock().DeltaTime();
    _state.moveDirection = GetMoveDirection();
    // The share is capped at 1 so a long frame lands on the target instead of passing it: 0.02 s
    // closes 20% of the gap, 0.1 s or more closes it all.
    _state.easedVerticalSpeed =
        Math::LerpUnclamped(_state.easedVerticalSpeed, _state.verticalSpeed, std::min(1.0f, 10.0f * dt));
    _state.crouch = Intent().crouch;
}

glm::vec3 CharacterThirdPerson::GetMoveDirection() {
    const float dt = GetClock().DeltaTime();
    const CharacterIntent& intent = Intent();
    if (IsStrafing()) {
        // SmoothDamp slows down near its target, so MoveTowards adds a constant rate that finishes
        // the approach. The floor under dt keeps a zero frame time out of the smoothing.
        _moveDirection = Math::SmoothDamp(_moveDirection, intent.move, _moveDirectionVelocity, smoothAccelerationTime,
                                          std::max(dt, 1e-6f));
        _moveDirection = Math::MoveTowards(_moveDirection, intent.move, dt * linearAccelerationSpeed);
        return GetTransform()->InverseTransformDirection(_moveDirection);
    }
    // Outside strafing, Rotate turns the body toward its movement, so only the amount of input
    // matters here, laid along local forward.
    const glm::vec3 target(0, 0, glm::length(intent.move));
    _moveDirection =
        Math::SmoothDamp(_moveDirection, target, _moveDirectionVelocity, smoothAccelerationTime, std::max(dt, 1e-6f));
    _moveDirection = Math::MoveTowards(_moveDirection, target, dt * linearAccelerationSpeed);
    return _moveDirection * _forwardMlp;
}

void CharacterThirdPerson::OnLateUpdate() {
    if (!cam) return;
    cam->UpdateInput();
    const bool interpolating = _body && _body->Interpolation() == RigidbodyInterpolation::Interpolate;
    // Without interpolation the body moves only in physics steps, so the camera moves only on
    // frames that had one and uses the fixed step as its time; otherwise the two would jitter
    // against each other. An interpolated body is followed every frame.
    if (_fixedFrame || interpolating) cam->UpdateTransform(interpolating ? GetClock().DeltaTime() : GetClock().FixedDeltaTime());
    _fixedFrame = false;
}

void CharacterThirdPerson::OnFixedUpdate() {
    if (!_body || !_capsule) return;
    const CharacterIntent& intent = Intent();
    _move = TakesInput() ? intent.move : glm::vec3(0);
    const float now = GetClock().GetTime();
    const glm::vec3 up = Up();

    _gravity = fullRootMotion ? glm::vec3(0) : GetGravity();
    // The speed along gravity gets a sign, positive while rising and negative while falling, which
    // the ground and wall run tests rely on.
    _verticalVelocity = Math::Project(_body->Velocity(), _gravity);
    _velocityY = glm::length(_verticalVelocity);
    if (glm::dot(_verticalVelocity, _gravity) > 0.0f) _velocityY = -_velocityY;

    _body->SetInterpolation(smoothPhysics ? RigidbodyInterpolation::Interpolate : RigidbodyInterpolation::None);

    // Drained: the frame's motion is used once (MoveFixed keeps its speed for the frame's other steps).
    MoveFixed(_rootMotion);
    // animationGrounded is not reset with the rest, because Jump reads it later in this step.
    _rootMotion.time = 0;
    _rootMotion.deltaPosition = glm::vec3(0);
    _rootMotion.deltaRotation = glm::quat(1, 0, 0, 0);

    Rotate();
    GroundCheck();

    const bool noInput = glm::dot(_move, _move) < 1e-10f;
    const bool nearGround = _groundDistance < airborneThreshold * 0.5f;
    _capsule->SetSharedMaterial(noInput && nearGround ? _highFrictionMaterial : _zeroFrictionMaterial);

    // An idle grounded body slower than 0.5 is pinned with gravity off and velocity zeroed, or it
    // would creep down slopes.
    const bool stopSlide =
        !fullRootMotion && _onGround && noInput && glm::length(_body->Velocity()) < 0.5f && nearGround;
    if (gravityTarget) {
        _body->SetUseGravity(false);
        if (!stopSlide) _body->AddForce(_gravity);
    }
    if (stopSlide) {
        _body->SetUseGravity(false);
        _body->SetVelocity(glm::vec3(0));
    } else if (!gravityTarget) {
        _body->SetUseGravity(true);
    }

    if (_onGround) {
        // Comes after the pinning above, which would otherwise zero the jump's velocity. Each
        // grounded step also renews the double jump.
        if (Jump()) ++_state.jumps;
        _doubleJumped = false;
        _jumpReleased = false;
    } else if (JumpAsked()) {
        // The button has to be let go in the air first, so holding it from take-off does not spend
        // the double jump. A press that earns none stays unused, and JumpAsked still reports it on
        // landing.
        if (_jumpReleased && !_doubleJumped && doubleJumpEnabled) {
            UseJumpPresses();
            _jumpEndTime = now + 0.1f;
            ++_state.doubleJumps;
            _body->SetVelocity(_move * airSpeed + up * jumpPower * doubleJumpPowerMlp);
            _doubleJumped = true;
        }
    } else {
        _jumpReleased = true;
    }

    ScaleCapsule(intent.crouch ? crouchCapsuleScaleMlp : 1.0f);
    _fixedFrame = true;
    _state.onGround = _onGround;
    _state.verticalSpeed = _velocityY;
}

void CharacterThirdPerson::MoveFixed(const RootMotionQueue& rootMotion) {
    // Goes first because it edits the body's vertical velocity, which the split further down reads
    // and keeps.
    WallRun();
    const float dt = GetClock().DeltaTime();
    const glm::vec3 up = Up();
    // Root motion arrives once a frame; a slow frame runs several physics steps, and each of
    // them carries the frame's speed (the first one alone would leave the body at a fraction of
    // it). Motion from an earlier frame is never reused: no root motion means no speed.
    glm::vec3 velocity(0);
    if (rootMotion.time > 0.0f) {
        velocity = rootMotion.deltaPosition / rootMotion.time;
        _rootMotionVelocity = velocity;
        _rootMotionFrame = GetClock().FrameCount();
    } else if (_rootMotionFrame == GetClock().FrameCount()) {
        velocity = _rootMotionVelocity;
    }
    if (fullRootMotion) {
        _body->SetVelocity(velocity);
        return;
    }
    velocity += Math::ProjectOnPlane(_platformVelocity, up);
    if (_onGround && velocityToGroundTangentWeight > 0.0f) {
        const glm::quat toGround = Math::FromToRotation(up, _normal);
        velocity = glm::slerp(glm::quat(1, 0, 0, 0), toGround, velocityToGroundTangentWeight) * velocity;
    } else if (!_onGround) {
        const glm::vec3 airMove = Math::ProjectOnPlane(_move * airSpeed, up);
        // In the air, input steers instead of root motion, by a share of the gap per step:
        // airControl 2 with dt 0.02 closes 4%.
        velocity = Math::Lerp(_body->Velocity(), airMove, std::min(1.0f, dt * airControl));
    }
    if (_onGround && GetClock().GetTime() > _jumpEndTime) _body->SetVelocity(_body->Velocity() - up * _stickyForce * dt);

    glm::vec3 vertical = Math::Project(_body->Velocity(), _gravity);
    glm::vec3 horizontal = velocity - Math::Project(velocity, _gravity);
    if (_onGround) {
        // Vertical speed is taken off the horizontal length, never below zero: 5 along with 1 up
        // leaves 4, and 3 along with 4 up leaves 0.
        horizontal = Math::SafeNormalize(horizontal) * std::max(glm::length(horizontal) - glm::length(vertical), 0.0f);
        if (glm::dot(vertical, _gravity) < 0.0f && glm::length(vertical) > maxVerticalVelocityOnGround)
            vertical = glm::normalize(vertical) * maxVerticalVelocityOnGround;
    }
    _body->SetVelocity(horizontal + vertical);
    _forwardMlp = 1.0f;
}

void CharacterThirdPerson::GroundCheck() {
    const float now = GetClock().GetTime();
    const float dt = GetClock().DeltaTime();
    const glm::vec3 up = Up();
    glm::vec3 platformVelocityTarget(0);
    _platformAngularVelocity = glm::vec3(0);
    _hit = GetSpherecastHit();
    _normal = up;
    const glm::vec3 pos = _body->Position();
    _groundDistance = std::abs(glm::dot(pos - _hit.point, up));

    // For 0.1 s after a jump, and while rising at half of jumpPower or faster, the ground is not
    // tested and _onGround keeps its value; otherwise the body would count as landed during
    // take-off.
    if (now > _jumpEndTime && _velocityY < jumpPower * 0.5f) {
        const bool had = _onGround;
        _onGround = false;
        // Two limits prevent flicker: with airborneThreshold at 0.3, a grounded body stays
        // grounded up to 0.3, but an airborne one has to come within 0.15 to land.
        const float threshold = had ? airborneThreshold : airborneThreshold * 0.5f;
        if (_groundDistance < threshold) {
            _onGround = true;
            if (_hit.rigidbody) {
                platformVelocityTarget = _hit.rigidbody->GetPointVelocity(_hit.point);
                _platformAngularVelocity = Math::Project(_hit.rigidbody->AngularVelocity(), up);
            }
            const float height = glm::dot(pos - _hit.point, up);
            // A damped spring draws the body down to the ground, weaker when it is already moving
            // down. With spring 100, damper 10, height 0.1 and a downward speed of 0.5, the pull
            // is 10 - 5 = 5.
            const float magnitude = height * hoverSpring - hoverDamper * glm::dot(_body->Velocity(), -_normal);
            _body->AddForce(-_normal * magnitude);
        }
    }
    // Eased so that stepping on or off a moving platform changes the speed gradually; away from a
    // moving body the target is zero.
    _platformVelocity =
        _platformVelocity + (platformVelocityTarget - _platformVelocity) * std::min(1.0f, dt * platformFriction);
    _stickyForce = 0.0f;
    if (!_onGround) _lastAirTime = now;
}

// A refused jump does not use up the press, so the next grounded step asks again, for instance
// once jumpRepeatDelayTime has passed since the last step in the air.
bool CharacterThirdPerson::Jump() {
    const float now = GetClock().GetTime();
    if (!JumpAsked() || Intent().crouch || !_rootMotion.animationGrounded || now < _lastAirTime + jumpRepeatDelayTime)
        return false;
    UseJumpPresses();
    _onGround = false;
    _jumpEndTime = now + 0.1f;
    const glm::vec3 jumpVelocity = _move * airSpeed + Up() * jumpPower;
    if (smoothJump) {
        // Stopping earlier routines keeps two take-offs from adding up. The routine adds velocity
        // where the other branch sets it, so it is given the difference from the current one.
        StopAllRoutines();
        StartRoutine(JumpSmooth(jumpVelocity - _body->Velocity()));
    } else {
        _body->SetVelocity(jumpVelocity);
    }
    return true;
}

Routine CharacterThirdPerson::JumpSmooth(glm::vec3 jumpVelocity) {
    // Spread over three steps so the take-off does not jolt the ragdoll.
    for (int step = 0; step < 3; ++step) {
        if (_body) _body->AddForce(jumpVelocity / 3.0f, ForceMode::VelocityChange);
        co_await NextFixedStep();
    }
}

void CharacterThirdPerson::KeepUpright() {
    if (!gravityTarget || !_body) return;
    const glm::vec3 away = Math::SafeNormalize(_body->Position() - gravityTarget->Position());
    _body->MoveRotation(Math::FromToRotation(Up(), away) * _body->Rotation());
}

void CharacterThirdPerson::Rotate() {
    const CharacterIntent& intent = Intent();
    const float dt = GetClock().DeltaTime();
    KeepUpright();
    // The angular velocity is in radians and Euler takes degrees: 1 radian per second over 0.02 s
    // turns the body by about 1.15 degrees.
    if (glm::dot(_platformAngularVelocity, _platformAngularVelocity) >= 1e-10f)
        _body->MoveRotation(Math::Euler(_platformAngularVelocity * 57.29578f * dt) * _body->Rotation());

    const bool noInput = glm::dot(_move, _move) < 1e-10f;
    glm::vec3 forward;
    if (IsStrafing()) forward = intent.lookAt - _body->Position();
    else forward = noInput ? GetTransform()->Forward() : _move;
    float angle = GetAngleFromForward(forward);
    // Turning round behind the body: go the camera's way instead of spinning on the spot.
    if (std::abs(angle) > 160.0f && intent.input.y > -0.2f) {
        const Transform* camT = userControl && userControl->cam ? userControl->cam.Get() : nullptr;
        if (camT) angle = GetAngleFromForward(camT->Forward());
    }
    // Standing still, the correction weakens as the angle grows: the factor is 0.51 at 90 degrees
    // and 0.01 at 180.
    if (noInput) angle *= (1.01f - std::abs(angle) / 180.0f) * stationaryTurnSpeedMlp;
    // Turns by a share of the remaining angle, so it slows as it closes: 90 degrees with turnSpeed
    // 5 and dt 0.02 gives 9 degrees.
    _body->MoveRotation(Math::AngleAxis(angle * dt * turnSpeed, Up()) * _body->Rotation());
}

// Both kinds of jump set _jumpEndTime 0.1 s past take-off, so subtracting 0.1 gives the take-off
// time. A jump at 5.0 with wallRunMaxLength 1 allows wall running until 6.0, and a double jump
// opens a new window.
bool CharacterThirdPerson::CanWallRun() const {
    const float now = GetClock().GetTime();
    return now >= _jumpEndTime - 0.1f && now <= _jumpEndTime - 0.1f + wallRunMaxLength &&
           _velocityY >= wallRunMinVelocityY && glm::length(_move) >= wallRunMinMoveMag;
}

void CharacterThirdPerson::WallRun() {
    const float dt = GetClock().DeltaTime();
    const glm::vec3 gravityUp = -Math::SafeNormalize(_gravity);
    bool wallFound = false;
    if (wallRunLayers.value != 0 && CanWallRun()) {
        // Look for a steep surface to either side.
        for (float side : {1.0f, -1.0f}) {
            RaycastHit wall;
            if (Physics(GetWorld()).Raycast(_body->Position() + gravityUp, GetTransform()->Right() * side, wall, 1.0f,
                                 wallRunLayers, QueryTriggerInteraction::Ignore) &&
                Math::Angle(wall.normal, gravityUp) > 60.0f) {
                _wallNormal = wall.normal;
                wallFound = true;
                break;
            }
        }
    }
    _wallRunWeight = Math::MoveTowards(_wallRunWeight, wallFound ? 1.0f : 0.0f, dt * wallRunWeightSpeed);
    // The previous weight is tested too, so the pass on which the weight reaches zero still goes
    // through and records _wallRunEndTime.
    if (_wallRunWeight <= 0.0f && _lastWallRunWeight <= 0.0f) {
        _lastWallRunWeight = 0.0f;
        return;
    }
    // Lean into the wall, at most wallRunMaxRotationAngle, and hold the fall while running.
    const glm::vec3 leanUp = Math::Slerp(gravityUp, _wallNormal, _wallRunWeight * wallRunMaxRotationAngle / 90.0f);
    const glm::quat target = Math::FromToRotation(Up(), leanUp) * _body->Rotation();
    _body->MoveRotation(glm::slerp(_body->Rotation(), target, std::min(1.0f, dt * wallRunRotationSpeed)));
    if (_wallRunWeight > 0.0f) {
        glm::vec3 v = _body->Velocity();
        const float along = glm::dot(v, gravityUp);
        // Only downward speed is reduced, by the weight: falling at 4 with weight 0.5 leaves 2,
        // and full weight stops the fall.
        if (along < 0.0f) v -= gravityUp * along * _wallRunWeight;
        _body->SetVelocity(v);
    }
    if (_wallRunWeight <= 0.0f) _wallRunEndTime = GetClock().GetTime();
    _lastWallRunWeight = _wallRunWeight;
}
