#pragma once
// The game's one door to the player's active ragdoll: its state (alive, dead, frozen, carried
// out at the puppet's next update with a blend), kinematic and active modes, switching it off and
// on, the balance (read it, knock the body over), the bodies the locomotion follows and tells
// apart, and the after-write callback where IK on top of the ragdoll pose runs. The states are the
// engine's own enums. It fronts the engine's puppet whose target is this model (`_puppet`, or the
// nearest puppet up the hierarchy); without one (tests of the animation states, bots without a
// ragdoll) it keeps the asked-for state itself.
#include "engine/core/Core.h"
#include "engine/puppet/BalanceState.h"
#include "engine/puppet/PuppetState.h"

namespace Engine {
class Puppet;
class PuppetBalance;
class Rigidbody;
}  // namespace Engine

class RagdollPuppet : public Engine::Behaviour {
    SANDBOX_REFLECT(RagdollPuppet);

public:
    // The state asked for last; the engine carries it out at its next update.
    Engine::PuppetState GetState() const;
    void SetState(Engine::PuppetState state);
    void Kill() { SetState(Engine::PuppetState::Dead); }
    void Freeze() { SetState(Engine::PuppetState::Frozen); }
    // Dead or frozen becomes alive; alive stays as it is.
    void Resurrect();
    bool IsSwitchingState() const;
    // The state the ragdoll is in now: the asked-for one once the engine has carried it out.
    Engine::PuppetState CurrentState() const;

    bool IsKinematic() const { return _kinematic; }
    void SetKinematic(bool kinematic);
    bool PuppetEnabled() const { return _puppetEnabled; }
    void SetPuppetEnabled(bool enabled);

    Engine::BalanceState GetBalanceState() const;
    bool IsNormal() const { return GetBalanceState() == Engine::BalanceState::Normal; }
    // Falls now (nothing happens when already down or without a balance).
    void LoseBalance();

    // The hips while the ragdoll is simulated (built and in active mode); null otherwise.
    Engine::Rigidbody* SimulatedHips() const;
    // Whether the body is one of this ragdoll's.
    bool OwnsBody(const Engine::Rigidbody* body) const;
    // The animated model the ragdoll follows (this object when it has a ragdoll); null without.
    Engine::Transform* AnimatedRoot() const;

    // Once per frame, after the ragdoll pose was written onto the animated model.
    Engine::Event<> OnPostWrite;

    // The engine puppet behind this one; null when the model has no ragdoll.
    Engine::Puppet* GetEngine() const;
    Engine::PuppetBalance* Balance() const;

    // Without an engine puppet: report what a stand-in carried out.
    void ReportBalanceState(Engine::BalanceState s) { _balance = s; }

    void OnCreate() override;
    void OnDestroy() override;

private:
    void Bind() const;

    mutable Engine::Ref<Engine::Puppet> _puppet;
    mutable bool _bound = false;
    mutable Engine::SubscriptionId _afterWrite = 0;
    mutable Engine::SubscriptionId _stateChanged = 0;
    Engine::PuppetState _state = Engine::PuppetState::Alive;
    Engine::BalanceState _balance = Engine::BalanceState::Normal;
    bool _kinematic = false;
    bool _puppetEnabled = true;
};
