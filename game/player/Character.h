#pragma once
// The hover-board rig's body controller: a physics body floating on a spring above the ground.
// It turns towards where the player pushes (relative to the camera), runs, jumps, rides its
// hover board, climbs marked surfaces and digs or hits what is close. Its behaviour lives in six
// states of a state machine; the skin's animation callback runs the machine every frame, the
// physics steps run the current state's fixed part. One per World (`Instance`); a second one
// removes its own object.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"
#include "engine/input/InputAction.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/StateMachine.h"
#include "game/input/Controls.h"

namespace Engine {
class Camera;
class InputActionAsset;
class Collider;
}  // namespace Engine

class FloatVariable;
class IdleState;
class RunState;
class HoverBoardState;
class JumpState;
class ActionState;
class ClimbState;
namespace Triggers {
class ClimbTrigger;
}

class Character : public Controls {
    SANDBOX_REFLECT(Character);

public:
    Character();
    ~Character() override;

    static Character* Instance(Engine::World& world);

    ::StateMachine<Character>& GetStateMachine() { return _stateMachine; }
    bool StatesInstalled() const { return _statesInstalled; }
    IdleState* SIdle() const { return _sIdle; }
    RunState* SRun() const { return _sRun; }
    HoverBoardState* SHover() const { return _sHover; }
    JumpState* SJump() const { return _sJump; }
    ActionState* SAction() const { return _sAction; }
    ClimbState* SClimb() const { return _sClimb; }

    // Runs the machine: transitions, then the current state's every-frame part. The skin calls it.
    void StateRun();
    void SetClimbTarget(Triggers::ClimbTrigger& trigger);
    void ToggleHoverBoard();
    void JumpForced(float force);
    void LockMovement() { _isMovementLocked = true; }
    void UnlockMovement() { _isMovementLocked = false; }
    // Horizontal speed (|vx| + |vz|) over the foot speed limit: the skin's walk-run blend.
    float GetScaledSpeed() const;
    // The board's speed multiplier (1 without a shared value).
    float SpeedModifierValue() const;
    FloatVariable* SpeedModifier() const { return _speedModifier.get(); }
    void SetSpeedModifier(std::shared_ptr<FloatVariable> value) { _speedModifier = std::move(value); }

    // "Jump" and "Hit" performed; public for the on-screen buttons and tests.
    void Jump();
    void Hit();

    bool IsGrounded() const { return _isGrounded; }
    bool IsHoverBoardActive() const { return _isHoverBoardActive; }
    bool IsMovementLocked() const { return _isMovementLocked; }
    const glm::vec3& MovementDirection() const { return _movementDirection; }
    const glm::vec2& InputValue() const { return _input; }
    Engine::Rigidbody* Body() const { return _rigidbody.Get(); }
    Engine::GameObject* SkinT() const { return _skinT.Get(); }
    void SetSkinT(Engine::GameObject* skin) { _skinT = Engine::Ref<Engine::GameObject>(skin); }
    float JumpTrampolineForce() const { return _jumpTrampolineForce; }

    Engine::Event<> OnStatesInstalled;
    Engine::Event<> OnDig;
    Engine::Event<> OnHit;
    Engine::Event<> OnHitIdle;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

    // --- For the states ---
    float Speed() const { return _speed; }
    float JumpPower() const { return _jumpPower; }
    float TurnSpeed() const { return _turnSpeedDegPerSec; }
    float HoverBoardTurnSpeed() const { return _hoverBoardTurnSpeed; }
    float HoverBoardSpeed() const { return _hoverBoardSpeed; }
    // The ground spring of the foot or of the board, `overLength` past the hover height.
    void FootSpring(float overLength) { Hover(_hoverHeight, _hoverSpring, _hoverDamper, overLength); }
    void BoardSpring() { Hover(_hoverBoardHeight, _hoverBoardSpring, _hoverBoardDamper, 0.0f); }
    void Hover(float height, float spring, float damper, float overLength);
    // Pushes along the facing with limit `limit`, `blend` of the way per call.
    void Move(float limit, float blend);
    // Moves the horizontal velocity half-way to `target`.
    void MoveTowards(const glm::vec3& target);
    void Turn(float degreesPerSecond, float deltaTime);
    void Climb();
    void SetGrounded(bool grounded) { _isGrounded = grounded; }
    void TweenRotation(const glm::quat& rotation);
    void ClimbGravity(bool on);
    Engine::Transform* ClimbTarget() const { return _climbTargetT.Get(); }

private:
    void Install();
    void ReadMovement();
    void OnJumpPerformed(const Engine::InputAction::CallbackContext&) { Jump(); }
    void OnHitPerformed(const Engine::InputAction::CallbackContext&) { Hit(); }
    void OnBoardPerformed(const Engine::InputAction::CallbackContext&);

    // Configuration.
    float _speed = 5.0f;
    float _climbSpeed = 2.0f;
    float _jumpPower = 5.0f;
    float _turnSpeedDegPerSec = 540.0f;
    float _hoverHeight = 1.0f, _hoverSpring = 1.0f, _hoverDamper = 1.0f;
    float _hoverBoardHeight = 1.0f, _hoverBoardSpring = 1.0f, _hoverBoardDamper = 1.0f;
    float _hoverBoardSpeed = 10.0f, _hoverBoardTurnSpeed = 180.0f, _hoverBoardJumpPower = 5.0f;
    std::shared_ptr<FloatVariable> _speedModifier;
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    Engine::LayerMask _groundLayers = Engine::DefaultRaycastLayers;
    float _coyoteTime = 0.3f;
    Engine::AnimationCurve _turningMultiplier;
    Engine::Ref<Engine::Transform> _hitOverlap;
    Engine::LayerMask _hitLayerMask = Engine::DefaultRaycastLayers;
    int _damage = 1;
    int _allocationLimit = 16;
    Engine::Ref<Engine::GameObject> _boardHolder;

    // Run time.
    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<Engine::GameObject> _skinT;
    glm::vec3 _movementDirection{0};
    glm::vec2 _input{0};
    bool _isGrounded = false;
    bool _isMovementLocked = false;
    bool _isHoverBoardActive = false;
    float _coyoteTimer = 0.0f;
    glm::vec3 _otherVelocity{0};
    Engine::Ref<Engine::Transform> _climbTargetT;
    Engine::Ref<Engine::Rigidbody> _climbTargetRB;
    float _jumpTrampolineForce = 0.0f;
    std::vector<Engine::Collider*> _overlap;

    ::StateMachine<Character> _stateMachine;
    IdleState* _sIdle = nullptr;
    RunState* _sRun = nullptr;
    HoverBoardState* _sHover = nullptr;
    JumpState* _sJump = nullptr;
    ActionState* _sAction = nullptr;
    ClimbState* _sClimb = nullptr;
    std::unique_ptr<Engine::InputActionAsset> _boardActions;
    bool _statesInstalled = false;
    bool _duplicate = false;
    bool _subscribed = false;
};
