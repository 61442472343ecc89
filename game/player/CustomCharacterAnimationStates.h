#pragma once
// The five body states of CustomCharacterAnimation. They live together because each is a few
// lines over the same owner and they switch between each other directly.
#include "game/player/CustomCharacterAnimation.h"

// Ground locomotion by forward speed; only the heaviest clip with events plays footsteps.
class OnGroundDirectional : public State<CustomCharacterAnimation> {
public:
    using State::State;
    void OnEnter() override;
    void OnRun() override;
    void OnExit() override;
    // Plays the ground blend on layer 0 (made once, on first use).
    void PlayBlend();

private:
    void OnMoveModeChanged(bool strafing);
    void StepCheck(Engine::ClipState* clip);
    Engine::Blend1DState* _blend = nullptr;
    Engine::SubscriptionId _listening = 0;
};

// Strafing locomotion by (right, forward) while in first person or aiming.
class OnGroundStrafe : public State<CustomCharacterAnimation> {
public:
    using State::State;
    void OnEnter() override;
    void OnRun() override;
    void OnExit() override;

private:
    void OnMoveModeChanged(bool strafing);
    void StepCheck(Engine::ClipState* clip);
    Engine::Blend2DState* _blend = nullptr;
    Engine::SubscriptionId _listening = 0;
};

// In the air: poses by (vertical speed, jump leg); judges the landing.
class Airborne : public State<CustomCharacterAnimation> {
public:
    using State::State;
    void OnEnter() override;
    void OnRun() override;

private:
    Engine::Blend2DState* _blend = nullptr;
    bool _killed = false;
    bool _frozen = false;
};

class GetUp : public State<CustomCharacterAnimation> {
public:
    using State::State;
    bool isOnSupine = false;
    void OnEnter() override;

private:
    void Exit();
};

class Death : public State<CustomCharacterAnimation> {
public:
    using State::State;
    void OnEnter() override;
};
