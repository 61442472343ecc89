/*
 * Runs the bot's decisions as a chain of routines: each pass waits `_decisionTime`, draws a state,
 * announces it through OnDecisionChanged, draws the next wait and starts its successor. The first
 * pass waits the configured time, later ones a drawn one.
 */
#include "game/Bots/BotStates.h"

#include "engine/core/SettingCheck.h"

namespace Bots {

SANDBOX_DESCRIBE(BotStates) {
    t.Field("_activity", &BotStates::_activity).Field("_decisionTime", &BotStates::_decisionTime);
}

float BotStates::WaitBase(States state) {
    switch (state) {
        case States::Walk: return 20.0f;
        case States::Run:
        case States::FollowPlayer: return 4.0f;
        case States::Idle:
        case States::LookAtPlayer: return 10.0f;
        case States::Aggressive: break;
    }
    return 10.0f;
}

void BotStates::OnCreate() {
    // Activity outside 0..1 would give negative or inverted wait ranges.
    if (!(_activity >= 0.0f && _activity <= 1.0f)) {
        Engine::Log::Warning("{}: component BotStates: field _activity: {} is outside 0..1; clamped",
                             Engine::SettingWhere(*this), _activity);
        // NaN fails the test above too and ends up as 0, as does -0.2; 1.5 becomes 1.
        _activity = _activity > 1.0f ? 1.0f : 0.0f;
    }
    if (!(_decisionTime >= 0.0f)) {
        Engine::Log::Warning("{}: component BotStates: field _decisionTime: {} is negative; using 1",
                             Engine::SettingWhere(*this), _decisionTime);
        _decisionTime = 1.0f;
    }
}

void BotStates::OnStart() { StartDecisions(); }

void BotStates::StartDecisions() { _routine = StartRoutine(Decide()); }

void BotStates::Stop(States endState) {
    // The pending pass is stopped first, so it cannot draw over `endState` later.
    StopRoutine(_routine);
    _routine = {};
    SetState(endState);
}

void BotStates::Restart() {
    StartDecisions();
    SetState(States::Idle);
}

void BotStates::SetState(States state) {
    _currentState = state;
    OnDecisionChanged.Invoke(state);
}

Engine::Routine BotStates::Decide() {
    co_await Engine::Wait(_decisionTime);
    // The upper bound is exclusive, so 0 to 4 come up and Aggressive (5) does not.
    const auto next = static_cast<States>(GetRandom().Range(0, 5));
    SetState(next);
    const float base = WaitBase(next);
    // With activity 0.5 the wait after Walk is 20 to 27.5 s; with activity 1 it is exactly 20 s.
    _decisionTime = GetRandom().Range(base, base + (1.0f - _activity) * 15.0f);
    // The next pass is a routine of its own, so Stop ends exactly the chain started last.
    StartDecisions();
}

}  // namespace Bots
