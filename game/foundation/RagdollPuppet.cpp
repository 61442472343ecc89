/*
 * Passes the game's requests to an engine puppet and keeps its own record of the state, mode and
 * enabled flag, so the getters have an answer without one. Calls reach the puppet through
 * GetEngine, which runs Bind first; Bind finds the puppet and subscribes to two of its events.
 * From then on state changes flow back into _state, and each after-write event is raised again as
 * OnPostWrite.
 */
#include "game/foundation/RagdollPuppet.h"

#include "engine/physics/Rigidbody.h"
#include "engine/puppet/Puppet.h"
#include "engine/puppet/PuppetBalance.h"

using Engine::BalanceState;
using Engine::Puppet;
using Engine::PuppetBalance;
using Engine::PuppetMode;
using Engine::PuppetState;
using Engine::Rigidbody;
using Engine::Transform;

SANDBOX_DESCRIBE(RagdollPuppet) {
    t.Field("_puppet", &RagdollPuppet::_puppet)
        .Method("Kill", &RagdollPuppet::Kill)
        .Method("Freeze", &RagdollPuppet::Freeze)
        .Method("Resurrect", &RagdollPuppet::Resurrect);
}

void RagdollPuppet::OnCreate() { Bind(); }

// The listeners hold a raw pointer to this object, so they have to be removed before it goes; an
// id of 0 means nothing was subscribed.
void RagdollPuppet::OnDestroy() {
    if (Puppet* p = _puppet.Get()) {
        if (_afterWrite) p->OnAfterWrite.Remove(_afterWrite);
        if (_stateChanged) p->OnStateChanged.Remove(_stateChanged);
    }
    _afterWrite = _stateChanged = 0;
}

// The puppet may be created after this model (it sits next to the character in the template),
// so the lookup waits for the first use.
void RagdollPuppet::Bind() const {
    if (_bound) return;
    _bound = true;
    if (!_puppet) {
        Puppet* nearest = Puppet::NearestTo(*GetTransform());
        // The nearest puppet may drive another model, so it counts only when its target is this
        // transform.
        if (nearest && nearest->TargetRoot() == GetTransform()) _puppet = nearest;
    }
    if (Puppet* p = _puppet.Get()) {
        auto* self = const_cast<RagdollPuppet*>(this);
        _afterWrite = p->OnAfterWrite.Add(self, [self] { self->OnPostWrite.Invoke(); });
        // Others ask the engine puppet directly too (the tool gun kills what it holds).
        _stateChanged = p->OnStateChanged.Add(self, [self](PuppetState s) { self->_state = s; });
    }
}

Puppet* RagdollPuppet::GetEngine() const {
    Bind();
    return _puppet.Get();
}

PuppetBalance* RagdollPuppet::Balance() const {
    Puppet* p = GetEngine();
    return p ? p->GetBehaviour<PuppetBalance>() : nullptr;
}

PuppetState RagdollPuppet::GetState() const { return _state; }

PuppetState RagdollPuppet::CurrentState() const {
    const Puppet* p = GetEngine();
    return p ? p->State() : _state;
}

void RagdollPuppet::SetState(PuppetState state) {
    // The comparison is with the state last asked for or reported: a second Kill() in a row stops
    // here and the puppet is not asked again.
    if (state == _state) return;  // alive to alive changes nothing
    _state = state;
    if (Puppet* p = GetEngine()) p->SetState(state);
}

void RagdollPuppet::Resurrect() {
    if (_state != PuppetState::Alive) SetState(PuppetState::Alive);
}

bool RagdollPuppet::IsSwitchingState() const {
    const Puppet* p = GetEngine();
    return p && p->IsSwitchingState();
}

void RagdollPuppet::SetKinematic(bool kinematic) {
    _kinematic = kinematic;
    if (Puppet* p = GetEngine()) p->SetMode(kinematic ? PuppetMode::Kinematic : PuppetMode::Active);
}

void RagdollPuppet::SetPuppetEnabled(bool enabled) {
    _puppetEnabled = enabled;
    if (Puppet* p = GetEngine()) p->SetEnabled(enabled);
}

BalanceState RagdollPuppet::GetBalanceState() const {
    if (const PuppetBalance* b = Balance()) return b->State();
    return _balance;
}

void RagdollPuppet::LoseBalance() {
    if (PuppetBalance* b = Balance()) b->LoseBalance();
}

Rigidbody* RagdollPuppet::SimulatedHips() const {
    Puppet* p = GetEngine();
    // Muscle 0 is taken as the hips, so an empty muscle list has to be ruled out before indexing.
    if (!p || p->MuscleCount() == 0 || p->Mode() != PuppetMode::Active) return nullptr;
    return p->Muscles()[0].body.Get();
}

bool RagdollPuppet::OwnsBody(const Rigidbody* body) const {
    const Puppet* p = GetEngine();
    // Without the check on p, a missing puppet would match any body for which FromBody gives null.
    return p && body && Puppet::FromBody(body) == p;
}

Transform* RagdollPuppet::AnimatedRoot() const {
    const Puppet* p = GetEngine();
    return p ? p->TargetRoot() : nullptr;
}
