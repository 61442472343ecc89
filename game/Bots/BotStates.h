#pragma once
// The bot's random decision maker: every few seconds it draws what the bot does next (stand,
// walk, run, look at or follow the player). Higher activity means shorter waits. Aggression
// is never drawn; the bot's aggression stops the decisions and sets it.
#include "engine/core/Core.h"

namespace Bots {

class BotStates : public Engine::Behaviour {
    SANDBOX_REFLECT(BotStates);

public:
    enum class States : int { Idle = 0, Walk = 1, Run = 2, LookAtPlayer = 3, FollowPlayer = 4, Aggressive = 5 };
    // The drawable states and their wait bases, in seconds.
    static float WaitBase(States state);

    States CurrentState() const { return _currentState; }
    Engine::Event<States> OnDecisionChanged;

    // Stops the decision routine started last and sets `endState`.
    void Stop(States endState);
    // Starts a fresh decision routine (one still running keeps running) and goes back to Idle.
    void Restart();

    float Activity() const { return _activity; }
    float DecisionTime() const { return _decisionTime; }

    void OnCreate() override;
    void OnStart() override;

private:
    Engine::Routine Decide();
    void StartDecisions();
    void SetState(States state);

    float _activity = 0.5f;
    float _decisionTime = 1.0f;
    States _currentState = States::Idle;
    Engine::RoutineHandle _routine;
};

}  // namespace Bots
