/*
 * Turns the locomotion's state into blend values for the body state machine and passes the
 * animation's root motion back to the controller. OnStart hooks up the animation player, records
 * the model's rest pose and builds the states, including those queued before it ran. Each update
 * refreshes the values before running the machine, so the states read the current frame through
 * the accessors. The late update then places the model by the controller and, once it is in place,
 * applies the landing dip. Health events and outside calls can switch the state between these
 * steps.
 */
#include "game/player/CustomCharacterAnimation.h"

#include <cmath>

#include "engine/anim/Humanoid.h"
#include "engine/tween/Tweens.h"
#include "game/player/CustomCharacterAnimationStates.h"

using namespace Engine;

SANDBOX_REGISTER(CustomCharacterAnimation) {
    // SetGetUp is overloaded, so the cast picks the version that takes a bool.
    t.Field("smoothFollow", &CustomCharacterAnimation::smoothFollow)
        .Field("smoothFollowSpeed", &CustomCharacterAnimation::smoothFollowSpeed)
        .Field("runCycleLegOffset", &CustomCharacterAnimation::runCycleLegOffset)
        .Field("animSpeedMultiplier", &CustomCharacterAnimation::animSpeedMultiplier)
        .Field("characterController", &CustomCharacterAnimation::characterController)
        .Field("_puppet", &CustomCharacterAnimation::_puppet)
        .Field("_fbbik", &CustomCharacterAnimation::_fbbik)
        .Field("landingDip", &CustomCharacterAnimation::landingDip)
        .Field("_stepPlayer", &CustomCharacterAnimation::_stepPlayer)
        .Field("_onGroundMixer", &CustomCharacterAnimation::_onGroundMixer)
        .Field("_onGroundStrafeMixer", &CustomCharacterAnimation::_onGroundStrafeMixer)
        .Field("_jumpMixer", &CustomCharacterAnimation::_jumpMixer)
        .Field("_getUpProne", &CustomCharacterAnimation::_getUpProne)
        .Field("_getUpSupine", &CustomCharacterAnimation::_getUpSupine)
        .Field("_health", &CustomCharacterAnimation::_health)
        .Method("SetGetUp", static_cast<void (CustomCharacterAnimation::*)(bool)>(&CustomCharacterAnimation::SetGetUp))
        .Method("SetDeath", &CustomCharacterAnimation::SetDeath);
}

CustomCharacterAnimation::CustomCharacterAnimation() = default;
CustomCharacterAnimation::~CustomCharacterAnimation() = default;

void CustomCharacterAnimation::SetAnimationGrounded(bool value) {
    _animationGrounded = value;
    if (characterController) characterController->SetAnimationGrounded(value);
}

// Signed angle in degrees around the model's own up: 0 is ahead, positive is to the right. A local
// direction of (1, 0, 1) gives 45; the local y is ignored.
float CustomCharacterAnimation::GetAngleFromForward(const glm::vec3& worldDirection) const {
    const glm::vec3 local = GetTransform()->InverseTransformDirection(worldDirection);
    return std::atan2(local.x, local.z) * Math::Rad2Deg;
}

void CustomCharacterAnimation::OnStart() {
    Transform* parent = GetTransform()->Parent();
    if (!parent || !parent->GetComponent<CharacterBase>())
        Log::Warning("Animation controllers should be parented to character controllers!");
    if (!characterController && parent) characterController = parent->GetComponent<CharacterThirdPerson>();
    _animator = GetComponent<AnimationPlayer>();
    if (!_animator) Log::Error("{}: CustomCharacterAnimation needs an AnimationPlayer on its object", Name());
    else {
        _animator->SetApplyRootMotion(true);
        _rootMotion = _animator->OnRootMotion.Add(this, [this](glm::vec3 dp, glm::quat dr) { OnRootMotion(dp, dr); });
    }
    // The world pose seeds the smoothing, so the first frame does not blend in from the origin.
    // The local pose is the fixed offset that OnLateUpdate keeps returning the model to.
    _lastPosition = GetTransform()->Position();
    _lastRotation = GetTransform()->Rotation();
    _localPosition = GetTransform()->LocalPosition();
    _localRotation = GetTransform()->LocalRotation();

    std::vector<std::unique_ptr<State<CustomCharacterAnimation>>> states;
    // Returns the raw pointer, which stays valid after the move because only ownership changes
    // hands: first to the list, then to the machine.
    auto add = [&](auto state) {
        auto* raw = state.get();
        states.push_back(std::move(state));
        return raw;
    };
    _onGround = add(std::make_unique<OnGroundDirectional>(this));
    _airborne = add(std::make_unique<Airborne>(this));
    _getUp = add(std::make_unique<GetUp>(this));
    _onGroundStrafe = add(std::make_unique<OnGroundStrafe>(this));
    _death = add(std::make_unique<Death>(this));
    for (auto& external : _externalStates) states.push_back(std::move(external));
    _externalStates.clear();
    _machine.AddStates(std::move(states));

    _machine.SetState<OnGroundDirectional>();
    if (_health) {
        _health->OnDeath.Add(this, &CustomCharacterAnimation::SetDeath);
        // A reset uses the overload without an argument, so isOnSupine keeps its last value.
        _health->OnReset.Add(this, [this] { SetGetUp(); });
    }
    _started = true;
}

void CustomCharacterAnimation::AddExternalState(std::unique_ptr<State<CustomCharacterAnimation>> state) {
    // OnStart drains the queue just once, so a state that arrives later has to go straight to the
    // machine.
    if (_started) _machine.AddState(std::move(state));
    else _externalStates.push_back(std::move(state));
}

void CustomCharacterAnimation::OnDestroy() {
    // The callback captures this, so it must not outlive the component.
    if (_animator && _rootMotion) _animator->OnRootMotion.Remove(_rootMotion);
}

void CustomCharacterAnimation::SetGetUp() {
    Log::Debug("Set GetUp");
    _machine.SetState<GetUp>();
}

void CustomCharacterAnimation::SetGetUp(bool isOnSupine) {
    Log::Debug("Set GetUp with arg");
    // Set before the switch, so the side is already in place when the state is entered.
    if (_getUp) _getUp->isOnSupine = isOnSupine;
    _machine.SetState<GetUp>();
}

void CustomCharacterAnimation::SetDeath() { _machine.SetState<Death>(); }

void CustomCharacterAnimation::OnUpdate() {
    const float dt = GetClock().DeltaTime();
    // While the clock stands still _lastJumps is not updated either, so a take-off is still
    // noticed on the next running frame.
    if (dt == 0.0f || !characterController) return;
    const LocomotionState& a = characterController->State();
    if (a.jumps != _lastJumps && _animator) {
        // The leg that leads the take-off follows the run cycle's phase.
        float normalized = 0.0f;
        if (AnimationState* s = _animator->Layer(0).CurrentState()) normalized = s->NormalizedTime();
        // Dropping the whole part leaves the phase within one cycle. A normalized time of 2.9 plus
        // 0.2 gives 0.1, the first half, so the leg value is +z; 2.5 gives 0.7 and -z. A jump with
        // no forward move gives 0.
        float p = normalized + runCycleLegOffset;
        p = std::clamp(p - std::floor(p), 0.0f, 1.0f);
        _jumpLeg = p < 0.5f ? a.moveDirection.z : -a.moveDirection.z;
    }
    _lastJumps = a.jumps;
    _forward = a.moveDirection.z;
    _right = a.moveDirection.x;
    _onGroundFlag = a.onGround;
    if (_onGroundFlag) {
        _jump = 0.0f;
        // Only forward movement is scaled; the airborne branch sets the speed back to 1 so the
        // scale does not carry into the jump.
        if (_animator) _animator->SetSpeed(_forward > 0.0f ? animSpeedMultiplier : 1.0f);
    } else {
        _jump = a.easedVerticalSpeed;
        if (_animator) _animator->SetSpeed(1.0f);
    }
    _machine.Run();
}

void CustomCharacterAnimation::OnLateUpdate() {
    if (!characterController) return;
    Transform* controller = characterController->GetTransform();
    const float dt = GetClock().DeltaTime();
    if (smoothFollow) {
        // At the default speed of 20, a 0.02 s frame closes 0.4 of the gap. From 0.05 s up the
        // clamp makes it 1, so a slow frame lands on the target instead of overshooting.
        const float f = std::clamp(dt * smoothFollowSpeed, 0.0f, 1.0f);
        // Blends from the stored world pose, because as a child the model has already been carried
        // along by its parent. The rest pose was taken relative to that parent, so the controller
        // must sit on it.
        const glm::vec3 p = glm::mix(_lastPosition, controller->TransformPoint(_localPosition), f);
        const glm::quat r = glm::slerp(_lastRotation, controller->Rotation() * _localRotation, f);
        GetTransform()->SetPositionAndRotation(p, r);
    } else {
        GetTransform()->SetLocalPosition(_localPosition);
        GetTransform()->SetLocalRotation(_localRotation);
    }
    // Stored in both modes, so switching smoothFollow on later starts from where the model is.
    _lastPosition = GetTransform()->Position();
    _lastRotation = GetTransform()->Rotation();
    // Comes last because the hips move with the model, and the dip is measured from their final
    // place.
    ApplyLanding();
}

// The landing sets the body effector's weight to 1 and eases it out: the hips sink under the
// animated pose by up to landingDip while the feet stay planted, and rise back as it eases.
void CustomCharacterAnimation::ApplyLanding() {
    BodyIK* ik = _fbbik.Get();
    if (!ik) return;
    const Humanoid* h = ik->GetHumanoid();
    Transform* hips = h ? h->Bone(HumanBone::Hips) : nullptr;
    if (hips) ik->Effector(BodyEffector::Body).position = hips->Position() - GetTransform()->Up() * landingDip;
    // Without a hips bone no target was set this frame, so the weight goes to 0 rather than
    // pulling towards an old position.
    ik->SetBodyPositionWeight(hips ? bodyEffectorWeight : 0.0f);
}

void CustomCharacterAnimation::OnRootMotion(glm::vec3 deltaPosition, glm::quat deltaRotation) {
    if (characterController) characterController->Move(deltaPosition, deltaRotation);
}
