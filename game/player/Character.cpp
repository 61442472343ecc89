/*
 * Moves the player character through a state machine and physics velocities. OnUpdate turns input
 * into a camera-relative direction, and OnFixedUpdate runs the current state; Hover, Move, Turn
 * and Climb are helpers that act on the body. Hover keeps the ground flag, which Jump reads, and
 * the ground's velocity, which Move adds, so Move uses whatever Hover or Climb last stored.
 * Jumping, hitting and the board switch states directly, while idle and run change over by
 * transitions. OnCreate must install the states before it sets the first one.
 */
#include "game/player/Character.h"

#include <cmath>
#include "engine/core/Reflection.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/SettingCheck.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/foundation/FloatVariable.h"
#include "game/player/CharacterSkin.h"
#include "game/player/CharacterStates.h"
#include "game/rewards/SkinsMetaData.h"
#include "game/triggers/ClimbTrigger.h"
#include "game/weapons/IHittable.h"

SANDBOX_DESCRIBE(Character) {
    t.Field("_speed", &Character::_speed)
        .Field("_climbSpeed", &Character::_climbSpeed)
        .Field("_jumpPower", &Character::_jumpPower)
        .Field("_turnSpeedDegPerSec", &Character::_turnSpeedDegPerSec)
        .Field("_hoverHeight", &Character::_hoverHeight)
        .Field("_hoverSpring", &Character::_hoverSpring)
        .Field("_hoverDamper", &Character::_hoverDamper)
        .Field("_hoverBoardHeight", &Character::_hoverBoardHeight)
        .Field("_hoverBoardSpring", &Character::_hoverBoardSpring)
        .Field("_hoverBoardDamper", &Character::_hoverBoardDamper)
        .Field("_hoverBoardSpeed", &Character::_hoverBoardSpeed)
        .Field("_hoverBoardTurnSpeed", &Character::_hoverBoardTurnSpeed)
        .Field("_hoverBoardJumpPower", &Character::_hoverBoardJumpPower)
        .Field("SpeedModifier", &Character::_speedModifier)
        .Field("_rigidbody", &Character::_rigidbody)
        .Field("_groundLayers", &Character::_groundLayers)
        .Field("_coyoteTime", &Character::_coyoteTime)
        .Field("_turningMultiplier", &Character::_turningMultiplier)
        .Field("_hitOverlap", &Character::_hitOverlap)
        .Field("_hitLayerMask", &Character::_hitLayerMask)
        .Field("Damage", &Character::_damage)
        .Field("_allocationLimit", &Character::_allocationLimit)
        .Field("_boardHolder", &Character::_boardHolder)
        .Method("ToggleHoverBoard", &Character::ToggleHoverBoard)
        .Method("JumpForced", &Character::JumpForced)
        .Method("LockMovement", &Character::LockMovement)
        .Method("UnlockMovement", &Character::UnlockMovement)
        .Method("Jump", &Character::Jump)
        .Method("Hit", &Character::Hit);
}

namespace {
// Stored with the world instead of in a static, so separate worlds can each have a character.
struct CharacterSlot {
    Engine::Ref<Character> instance;
};

// The board's own key: B, or the pad's north button (the phone HUD's fourth thumb button).
constexpr std::string_view BoardJson = R"json({
  "name": "HoverBoard",
  "maps": [{
    "name": "Board",
    "actions": [{"name": "Toggle", "type": "button"}],
    "bindings": [
      {"action": "Toggle", "path": "<Keyboard>/b"},
      {"action": "Toggle", "path": "<Gamepad>/buttonNorth"}
    ]
  }]
})json";

std::shared_ptr<const Engine::InputActionDescription> BoardDescription() {
    static const auto Description = Engine::InputActionDescription::Parse(BoardJson, "HoverBoard");
    return Description;
}

constexpr glm::vec3 Down{0, -1, 0};
constexpr glm::vec3 Up{0, 1, 0};

// Degrees about the vertical axis, with +Z as 0 and +X as 90, matching a rotation about Up.
float HeadingOf(const glm::vec3& v) { return glm::degrees(std::atan2(v.x, v.z)); }

// Gives the horizontal direction at length one, or zero for a nearly vertical vector, where
// dividing would blow up a rounding error.
glm::vec3 Flat(glm::vec3 v) {
    v.y = 0;
    const float length = glm::length(v);
    return length <= 1e-5f ? glm::vec3(0) : v / length;
}
}  // namespace

Character::Character() = default;
Character::~Character() = default;

Character* Character::Instance(Engine::World& world) { return world.Local<CharacterSlot>().instance.Get(); }

void Character::OnCreate() {
    Engine::Ref<Character>& slot = GetWorld().Local<CharacterSlot>().instance;
    if (slot && slot.Get() != this) {
        Engine::Log::Warning("{}: a second Character; it removes itself", Engine::SettingWhere(*this));
        // The flag stops OnEnable from subscribing this copy to input, and OnDisable then finds
        // nothing to undo. The slot still belongs to the first character.
        _duplicate = true;
        Engine::Destroy(GetGameObject());
        return;
    }
    slot = this;
    const std::string where = Engine::SettingWhere(*this);
    Engine::CheckSetting(where, "_speed", _speed, 5.0f, 0.01f);
    Engine::CheckSetting(where, "_coyoteTime", _coyoteTime, 0.3f);
    if (_allocationLimit < 1 || _allocationLimit > 1024) {
        Engine::Log::Error("{}: _allocationLimit must be from 1 to 1024, got {}; using 16", where, _allocationLimit);
        _allocationLimit = 16;
    }
    if (!_rigidbody) _rigidbody = GetComponent<Engine::Rigidbody>();
    if (!_rigidbody) Engine::Log::Warning("{}: no _rigidbody; the character cannot move", where);
    _camera = Engine::Camera::Main(GetWorld());
    _overlap.assign(static_cast<size_t>(_allocationLimit), nullptr);
    if (_boardHolder) _boardHolder->SetActive(false);
    Install();
    // The skin the rig's template carries under it is worn until the selected one replaces it.
    if (auto* skin = GetGameObject()->GetComponentInChildren<CharacterSkin>(true); skin && !skin->GetCharacter())
        skin->SetupCharacter(*this);
    SkinsMetaData::ApplySelectedSkin(GetWorld());
    _stateMachine.SetState<IdleState>();
}

void Character::Install() {
    auto idle = std::make_unique<IdleState>(this);
    auto run = std::make_unique<RunState>(this);
    auto hover = std::make_unique<HoverBoardState>(this);
    auto jump = std::make_unique<JumpState>(this);
    auto action = std::make_unique<ActionState>(this);
    auto climb = std::make_unique<ClimbState>(this);
    // The plain pointers are taken before the moves hand the states to the machine. Moving a
    // unique_ptr leaves the object where it is, so they hold for as long as the machine keeps the
    // states.
    _sIdle = idle.get();
    _sRun = run.get();
    _sHover = hover.get();
    _sJump = jump.get();
    _sAction = action.get();
    _sClimb = climb.get();
    std::vector<std::unique_ptr<State<Character>>> states;
    states.push_back(std::move(idle));
    states.push_back(std::move(run));
    states.push_back(std::move(hover));
    states.push_back(std::move(jump));
    states.push_back(std::move(action));
    states.push_back(std::move(climb));
    _stateMachine.AddStates(std::move(states));
    _statesInstalled = true;
    OnStatesInstalled();
    // The two tests are exact opposites, so idle and run can't both want to change on the same
    // direction. There is no threshold: the smallest input starts a run.
    _stateMachine.AddTransition<IdleState, RunState>([this] { return glm::length(_movementDirection) > 0.0f; });
    _stateMachine.AddTransition<RunState, IdleState>([this] { return glm::length(_movementDirection) == 0.0f; });
}

void Character::OnEnable() {
    if (_duplicate) return;
    Controls::OnEnable();
    auto player = Controls::GameControls(GetWorld()).Player();
    player.Jump().OnPerformed.Add(this, &Character::OnJumpPerformed);
    player.Hit().OnPerformed.Add(this, &Character::OnHitPerformed);
    _subscribed = true;
    // The board's own action set is built on the first enabling and kept, so its handler is added
    // once; disabling just switches the set off.
    if (!_boardActions) {
        _boardActions =
            std::make_unique<Engine::InputActionAsset>(BoardDescription(), GetWorld().Get<Engine::InputSystem>());
        if (Engine::InputAction* toggle = _boardActions->FindAction("Board/Toggle"))
            toggle->OnPerformed.Add(this, &Character::OnBoardPerformed);
    }
    _boardActions->Enable();
}

void Character::OnDisable() {
    if (!_subscribed) return;
    _subscribed = false;
    auto player = Controls::GameControls(GetWorld()).Player();
    player.Jump().OnPerformed.Remove(this, &Character::OnJumpPerformed);
    player.Hit().OnPerformed.Remove(this, &Character::OnHitPerformed);
    if (_boardActions) _boardActions->Disable();
}

void Character::OnBoardPerformed(const Engine::InputAction::CallbackContext&) {
    // A menu holds the game (time stands still) and keeps the key for itself.
    if (GetClock().TimeScale() > 0.0f) ToggleHoverBoard();
}

void Character::OnDestroy() {
    _boardActions.reset();
    Engine::Ref<Character>& slot = GetWorld().Local<CharacterSlot>().instance;
    // A duplicate being destroyed finds the first character here and must not clear it.
    if (slot.Get() == this) slot = nullptr;
}

void Character::OnUpdate() { ReadMovement(); }

void Character::OnFixedUpdate() {
    if (_rigidbody) _stateMachine.FixedRun();
}

void Character::StateRun() { _stateMachine.Run(); }

void Character::ReadMovement() {
    // While locked, the stored input isn't refreshed here, but the direction below is still
    // recomputed, so it follows the camera.
    if (!_isMovementLocked) {
        const glm::vec2 value = Controls::GameControls(GetWorld()).Player().Move().ReadValue<glm::vec2>();
        _input = std::isfinite(value.x) && std::isfinite(value.y) ? value : glm::vec2(0);
    }
    if (!_camera) _camera = Engine::Camera::Main(GetWorld());
    glm::vec3 forward{0, 0, 1}, right{1, 0, 0};
    if (Engine::Camera* camera = _camera.Get()) {
        // Flattening to length one keeps the walk speed the same when the camera looks down
        // steeply.
        forward = Flat(camera->GetTransform()->Forward());
        right = Flat(camera->GetTransform()->Right());
    }
    _movementDirection = forward * _input.y + right * _input.x;
}

float Character::SpeedModifierValue() const { return _speedModifier ? _speedModifier->Value() : 1.0f; }

// Adds the sizes of the two horizontal axes instead of taking the length: with _speed at 5, a
// velocity of (3, 0, 4) gives 7 / 5 = 1.4. The division relies on the _speed check in OnCreate.
float Character::GetScaledSpeed() const {
    if (!_rigidbody) return 0.0f;
    const glm::vec3 v = _rigidbody->Velocity();
    return (std::abs(v.x) + std::abs(v.z)) / _speed;
}

void Character::Hover(float height, float spring, float damper, float overLength) {
    Engine::Rigidbody* body = _rigidbody.Get();
    if (!body) return;
    Engine::RaycastHit hit;
    // The ray reaches overLength beyond the height, so a body slightly too high still counts as
    // grounded and is pulled down.
    const bool grounded = Engine::Physics(GetWorld())
                              .Raycast(body->Position(), Down, hit, height + overLength, _groundLayers,
                                       Engine::QueryTriggerInteraction::Ignore);
    if (!grounded) {
        // The flag outlives the ground by the coyote time: with 0.3 s and steps of 0.02 s, that is
        // about 15 steps past an edge. No spring force acts meanwhile, and the last ground
        // velocity is kept.
        if (_coyoteTimer > 0.0f) _coyoteTimer -= GetClock().FixedDeltaTime();
        else _isGrounded = false;
        return;
    }
    _isGrounded = true;
    _coyoteTimer = _coyoteTime;
    _otherVelocity = hit.rigidbody ? hit.rigidbody->Velocity() : glm::vec3(0);
    const glm::vec3 v = body->Velocity();
    // Positive is downwards. With a height of 1, a distance of 0.8 and a spring of 100, the first
    // part is -20, which pushes up by 20. The damper works on the speed relative to the ground, so
    // riding along with a lift isn't braked.
    const float force =
        (hit.distance - height) * spring - (glm::dot(Down, v) - glm::dot(Down, _otherVelocity)) * damper;
    body->AddForce(Down * force);
}

void Character::Move(float limit, float blend) {
    Engine::Rigidbody* body = _rigidbody.Get();
    if (!body) return;
    blend = std::clamp(blend, 0.0f, 1.0f);
    glm::vec3 v = body->Velocity();
    const float s = std::sqrt(v.x * v.x + v.z * v.z);
    const glm::vec3 facing = Flat(GetTransform()->Forward());
    const float m = glm::length(_movementDirection);
    // The goal is halfway between the present speed and the limit: with a limit of 5, full input,
    // still ground and a blend of 1, the speed goes 0, 2.5, 3.75. The push follows the facing, not
    // the input, so Turn decides where it goes.
    const glm::vec3 target = _otherVelocity + facing * m * (s + limit) * 0.5f;
    v.x += (target.x - v.x) * blend;
    v.z += (target.z - v.z) * blend;
    body->SetVelocity(v);
}

void Character::MoveTowards(const glm::vec3& target) {
    Engine::Rigidbody* body = _rigidbody.Get();
    if (!body) return;
    glm::vec3 v = body->Velocity();
    // Closes half the remaining gap on each call: towards 4 from rest it gives 2, 3, 3.5.
    v.x += (target.x - v.x) * 0.5f;
    v.z += (target.z - v.z) * 0.5f;
    body->SetVelocity(v);
}

void Character::Turn(float degreesPerSecond, float deltaTime) {
    // Without input there is no heading; atan2 of zeros would give 0 and turn the character to +Z.
    if (glm::dot(_movementDirection, _movementDirection) < 1e-10f) return;
    Engine::Transform* t = GetTransform();
    const float target = HeadingOf(_movementDirection);
    const float current = HeadingOf(t->Forward());
    // An empty curve turns at the full rate.
    const float multiplier =
        _turningMultiplier.Length() > 0 ? _turningMultiplier.Evaluate(std::abs(target - current)) : 1.0f;
    // Wraps the difference so the turn goes the short way: from -170 to 170 it is -20, not 340.
    float delta = std::remainder(target - current, 360.0f);
    const float step = std::max(0.0f, multiplier * degreesPerSecond * deltaTime);
    const float heading = std::abs(delta) <= step ? target : current + (delta > 0 ? step : -step);
    const glm::quat rotation = glm::angleAxis(glm::radians(heading), Up);
    if (Engine::Rigidbody* body = _rigidbody.Get()) body->SetRotation(rotation);
    else t->SetRotation(rotation);
}

void Character::TweenRotation(const glm::quat& rotation) {
    if (auto* tweens = GetWorld().Get<Engine::Tweens>()) {
        tweens->Kill(GetTransform());
        tweens->Rotate(GetTransform(), rotation, 0.3f);
    } else GetTransform()->SetRotation(rotation);
}

void Character::ClimbGravity(bool on) {
    if (_rigidbody) _rigidbody->SetUseGravity(on);
}

void Character::SetClimbTarget(Triggers::ClimbTrigger& trigger) {
    _climbTargetT = trigger.GetTransform();
    Engine::Rigidbody* body = nullptr;
    // Takes the nearest rigidbody at or above the trigger, which lets Climb follow a moving
    // surface. If there is none, storing null clears the last surface's body.
    for (Engine::Transform* t = trigger.GetTransform(); t && !body; t = t->Parent())
        body = t->GetGameObject()->GetComponent<Engine::Rigidbody>();
    _climbTargetRB = body;
}

void Character::Climb() {
    Engine::Rigidbody* body = _rigidbody.Get();
    Engine::Transform* surface = _climbTargetT.Get();
    if (!body || !surface) return;
    _otherVelocity = _climbTargetRB ? _climbTargetRB->Velocity() : glm::vec3(0);
    const glm::vec3 n = surface->Forward();
    const glm::vec3 u = surface->Up();
    // Steers the body to half a unit behind the surface's origin along its forward axis: at -0.7
    // the result is 1 along that axis, at -0.5 it is 0.
    const float hold = (-0.5f - glm::dot(n, body->Position() - surface->Position())) * 5.0f;
    const glm::vec3 climb = n * hold + u * (_input.y * _climbSpeed);
    const glm::vec3 target = climb + _otherVelocity;
    const glm::vec3 v = body->Velocity();
    body->SetVelocity(v + (target - v) * 0.5f);
    // On an upright surface this is the input's own y, such as 1 for a full push up; the test
    // avoids dividing by zero.
    _sClimb->SetClimbSpeedHolder(_climbSpeed != 0.0f ? climb.y / _climbSpeed : 0.0f);
    Engine::Log::Debug("ClimbSpeedHolder = {}", _sClimb->ClimbSpeedHolder());
}

void Character::ToggleHoverBoard() {
    if (_isHoverBoardActive) _stateMachine.SetState<RunState>();
    else _stateMachine.SetState<HoverBoardState>();
    _isHoverBoardActive = !_isHoverBoardActive;
    if (_boardHolder) _boardHolder->SetActive(_isHoverBoardActive);
}

void Character::JumpForced(float force) {
    // An infinite or NaN force would spoil the velocity, so it is ignored. Unlike Jump, there is
    // no ground test, and the force adds to the present speed: 10 while falling at 4 leaves 6
    // upwards.
    if (!std::isfinite(force)) return;
    _jumpTrampolineForce = force;
    if (_rigidbody) _rigidbody->SetVelocity(_rigidbody->Velocity() + Up * force);
    _stateMachine.SetState<JumpState>();
}

void Character::Jump() {
    Engine::Rigidbody* body = _rigidbody.Get();
    if (!body) return;
    const glm::vec3 facing = Flat(GetTransform()->Forward());
    // The flag lasts through the coyote time, so a slightly late press passes as a ground jump.
    // Once it is cleared, only climbing allows a jump.
    if (!_isGrounded) {
        if (!_stateMachine.IsIn<ClimbState>()) return;
        // Up and back by the same amount: a power of 5 adds 5 upwards and 5 against the facing
        // direction.
        body->SetVelocity(body->Velocity() + Up * _jumpPower - facing * _jumpPower);
        // Off the wall facing away from it, the way the push goes.
        TweenRotation(glm::angleAxis(glm::pi<float>(), Up) * GetTransform()->Rotation());
        _stateMachine.SetState<JumpState>();
        return;
    }
    if (_isHoverBoardActive && _stateMachine.IsIn<HoverBoardState>()) {
        // The board keeps its state, so the flag is cleared by hand; another press is refused
        // until Hover finds ground again.
        _isGrounded = false;
        _coyoteTimer = 0.0f;
        body->SetVelocity(body->Velocity() + Up * _hoverBoardJumpPower + facing * (3.0f * _hoverBoardJumpPower));
        return;
    }
    _stateMachine.SetState<JumpState>();
}

void Character::Hit() {
    if (!_stateMachine.IsIn<IdleState>() && !_stateMachine.IsIn<RunState>()) return;
    const bool idle = _stateMachine.IsIn<IdleState>();
    bool found = false;
    if (Engine::Transform* centre = _hitOverlap.Get()) {
        // The object's world scale doubles as the radius, made positive in case it is mirrored.
        // Hits beyond the buffer's size aren't seen.
        const int count = Engine::Physics(GetWorld())
                              .OverlapSphereNonAlloc(centre->Position(), std::abs(centre->LossyScale().x), _overlap,
                                                     _hitLayerMask, Engine::QueryTriggerInteraction::Ignore);
        for (int i = 0; i < count && !found; ++i) {
            Engine::Collider* shape = _overlap[static_cast<size_t>(i)];
            if (!shape) continue;
            IHittable* target = nullptr;
            for (Engine::Transform* t = shape->GetTransform(); t && !target; t = t->Parent())
                for (Engine::Component* c : t->GetGameObject()->Components())
                    if ((target = dynamic_cast<IHittable*>(c))) break;
            if (!target) continue;
            found = true;
            OnDig();
            target->TakeDamage(_damage);
            const glm::vec3 towards = Flat(shape->GetTransform()->Position() - GetTransform()->Position());
            // A target straight above or below gives no direction, so the character keeps its
            // heading.
            if (glm::length(towards) > 0) TweenRotation(glm::angleAxis(glm::radians(HeadingOf(towards)), Up));
        }
        std::fill(_overlap.begin(), _overlap.end(), nullptr);
    }
    if (!found) {
        if (idle) OnHitIdle();
        else OnHit();
    }
    _stateMachine.SetState<ActionState>();
    // Set after the state change, so it marks the action just begun.
    _sAction->isStoppingAction = found;
}
