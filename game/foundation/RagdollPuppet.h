#pragma once
// What the game reads from and asks of the player's active ragdoll: its state (alive, dead,
// frozen, carried out at the puppet's next update with a blend), kinematic and active modes,
// switching it off and on, the balance state, and the after-write callback where IK on top of
// the ragdoll pose runs. It fronts the engine's puppet whose target is this model (`_puppet`,
// or the nearest puppet up the hierarchy); without one (tests of the animation states, bots
// without a ragdoll) it keeps the asked-for state itself.
#include "engine/core/Core.h"

namespace Engine {
class Puppet;
class PuppetBalance;
}  // namespace Engine

enum class PuppetState : int { Alive = 0, Dead = 1, Frozen = 2 };
enum class BalanceState : int { Normal = 0, Unpinned = 1, GettingUp = 2 };

class RagdollPuppet : public Engine::Behaviour {
    SANDBOX_REFLECT(RagdollPuppet);

public:
    PuppetState GetState() const;
    void SetState(PuppetState state);
    void Kill() { SetState(PuppetState::Dead); }
    void Freeze() { SetState(PuppetState::Frozen); }
    // Dead or frozen becomes alive; alive stays as it is.
    void Resurrect();
    bool IsSwitchingState() const;

    bool IsKinematic() const { return _kinematic; }
    void SetKinematic(bool kinematic);
    bool PuppetEnabled() const { return _puppetEnabled; }
    void SetPuppetEnabled(bool enabled);

    BalanceState GetBalanceState() const;
    bool IsNormal() const { return GetBalanceState() == BalanceState::Normal; }

    // Once per frame, after the ragdoll pose was written onto the animated model.
    Engine::Event<> OnPostWrite;

    // The engine puppet behind this one; null when the model has no ragdoll.
    Engine::Puppet* GetEngine() const;
    Engine::PuppetBalance* Balance() const;

    // Without an engine puppet: report what a stand-in carried out.
    void ReportBalanceState(BalanceState s) { _balance = s; }

    void OnCreate() override;
    void OnDestroy() override;

private:
    void Bind() const;

    mutable Engine::Ref<Engine::Puppet> _puppet;
    mutable bool _bound = false;
    mutable Engine::SubscriptionId _afterWrite = 0;
    mutable Engine::SubscriptionId _stateChanged = 0;
    PuppetState _state = PuppetState::Alive;
    BalanceState _balance = BalanceState::Normal;
    bool _kinematic = false;
    bool _puppetEnabled = true;
};
