#pragma once
// The six movement states of the hover-board rig's Character. They live together because each
// is a few lines over the same owner and they hand over to each other directly.
#include "engine/core/Event.h"
#include "game/foundation/StateMachine.h"

class Character;

// What a skin hears of a state: entering it, each frame in it, leaving it.
struct StateCallbacks {
    Engine::Event<> OnSetupAction;
    Engine::Event<> OnUpdateAction;
    Engine::Event<> OnStopAction;
};

class IdleState : public State<Character>, public StateCallbacks {
public:
    using State::State;
    void OnEnter() override;
    void OnRun() override;
    void OnFixedRun() override;
    void OnExit() override;
};

class RunState : public State<Character>, public StateCallbacks {
public:
    using State::State;
    void OnEnter() override;
    void OnRun() override;
    void OnFixedRun() override;
    void OnExit() override;
};

class HoverBoardState : public State<Character>, public StateCallbacks {
public:
    using State::State;
    void OnEnter() override;
    void OnRun() override;
    void OnFixedRun() override;
    void OnExit() override;
};

class JumpState : public State<Character>, public StateCallbacks {
public:
    // Physics steps after take-off in which the ground never catches the body.
    static constexpr int GroundedDelaySteps = 20;
    // Grounded steps after landing before running takes over.
    static constexpr int ExitDelaySteps = 5;

    using State::State;
    void OnEnter() override;
    void OnRun() override;
    void OnFixedRun() override;
    void OnExit() override;
    int GroundedDelay() const { return _groundedDelay; }
    int ExitDelay() const { return _exitDelay; }

private:
    int _groundedDelay = 0;
    int _exitDelay = 0;
};

class ActionState : public State<Character> {
public:
    using State::State;
    void OnFixedRun() override;
    // The skin's action clip has ended.
    void AnimationExit();
    bool isStoppingAction = false;
};

class ClimbState : public State<Character> {
public:
    using State::State;
    void OnEnter() override;
    void OnRun() override;
    void OnFixedRun() override;
    void OnExit() override;
    float ClimbSpeedHolder() const { return _climbSpeedHolder; }
    void SetClimbSpeedHolder(float value) { _climbSpeedHolder = value; }

    Engine::Event<> OnSetupAction;
    Engine::Event<> OnUpdateAction;

private:
    float _climbSpeedHolder = 0.0f;
};
