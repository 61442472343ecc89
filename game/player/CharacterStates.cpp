/*
 * Carries out each movement state's work on entering, per frame, per physics step and on leaving.
 * The states act on the shared _initializer and keep little of their own, and most raise callbacks
 * from which a skin plays its animations. A landed jump leads into running and a finished action
 * into idle.
 */
#include "game/player/CharacterStates.h"

#include "engine/physics/Rigidbody.h"
#include "game/player/Character.h"

namespace {
float FrameTime(const Character& c) { return c.GetClock().DeltaTime(); }
}  // namespace

void IdleState::OnEnter() {
    _initializer->Turn(_initializer->TurnSpeed(), FrameTime(*_initializer));
    _initializer->Move(_initializer->Speed(), 0.4f);
    OnSetupAction();
}

void IdleState::OnRun() {
    _initializer->Turn(_initializer->TurnSpeed(), FrameTime(*_initializer));
    OnUpdateAction();
}

void IdleState::OnFixedRun() {
    _initializer->FootSpring(0.1f);
    _initializer->Move(_initializer->Speed(), 0.4f);
}

void IdleState::OnExit() { OnStopAction(); }

void RunState::OnEnter() { OnSetupAction(); }
void RunState::OnRun() { OnUpdateAction(); }

void RunState::OnFixedRun() {
    _initializer->FootSpring(0.1f);
    _initializer->Turn(_initializer->TurnSpeed(), FrameTime(*_initializer));
    _initializer->Move(_initializer->Speed(), 0.4f);
}

void RunState::OnExit() { OnStopAction(); }

void HoverBoardState::OnEnter() { OnSetupAction(); }
void HoverBoardState::OnRun() { OnUpdateAction(); }

void HoverBoardState::OnFixedRun() {
    _initializer->BoardSpring();
    _initializer->Turn(_initializer->HoverBoardTurnSpeed(), FrameTime(*_initializer));
    _initializer->Move(_initializer->HoverBoardSpeed() * _initializer->SpeedModifierValue(), 0.1f);
}

void HoverBoardState::OnExit() { OnStopAction(); }

void JumpState::OnEnter() {
    _initializer->SetGrounded(false);
    _groundedDelay = GroundedDelaySteps;
    _exitDelay = ExitDelaySteps;
    // Added to the current velocity, so a running jump keeps its horizontal speed.
    if (Engine::Rigidbody* body = _initializer->Body())
        body->SetVelocity(body->Velocity() + glm::vec3(0, _initializer->JumpPower(), 0));
    OnSetupAction();
}

void JumpState::OnRun() { OnUpdateAction(); }

void JumpState::OnFixedRun() {
    // The first 20 steps skip FootSpring so the ground does not catch the body at take-off; step
    // 21 is the first to call it.
    if (_groundedDelay > 0) --_groundedDelay;
    else _initializer->FootSpring(0.3f);
    if (!_initializer->IsGrounded()) {
        _initializer->Turn(_initializer->TurnSpeed(), FrameTime(*_initializer));
        _initializer->Move(_initializer->Speed(), 0.4f);
        return;
    }
    // Counts 5 down to 0, so the fifth grounded step starts running. A step off the ground pauses
    // the count without resetting it.
    if (--_exitDelay <= 0) _initializer->GetStateMachine().SetState<RunState>();
}

void JumpState::OnExit() { OnStopAction(); }

void ActionState::OnFixedRun() {
    _initializer->FootSpring(0.1f);
    if (isStoppingAction) _initializer->MoveTowards(glm::vec3(0));
}

void ActionState::AnimationExit() {
    // A swing at nothing would otherwise leave the character frozen in the action for good
    // (only a jump or a climb leads out): every action ends back on its feet.
    if (_initializer->GetStateMachine().IsIn<ActionState>()) _initializer->GetStateMachine().SetState<IdleState>();
}

void ClimbState::OnEnter() {
    // OnExit turns this back on, so every way out of the climb has to pass through it.
    _initializer->ClimbGravity(false);
    if (const Engine::Transform* surface = _initializer->ClimbTarget())
        _initializer->TweenRotation(surface->Rotation());
    OnSetupAction();
}

void ClimbState::OnRun() { OnUpdateAction(); }
void ClimbState::OnFixedRun() { _initializer->Climb(); }
void ClimbState::OnExit() { _initializer->ClimbGravity(true); }
