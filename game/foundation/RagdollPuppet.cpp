#include "game/foundation/RagdollPuppet.h"

SANDBOX_ENUM(PuppetState, {"Alive", 0}, {"Dead", 1}, {"Frozen", 2});

SANDBOX_REGISTER(RagdollPuppet) {
    t.Method("Kill", &RagdollPuppet::Kill).Method("Freeze", &RagdollPuppet::Freeze).Method("Resurrect", &RagdollPuppet::Resurrect);
}

void RagdollPuppet::SetState(PuppetState state) {
    if (state == _state) return;  // alive to alive changes nothing
    _state = state;
}

void RagdollPuppet::Resurrect() {
    if (_state != PuppetState::Alive) SetState(PuppetState::Alive);
}

bool RagdollPuppet::IsSwitchingState() const { return false; }

void RagdollPuppet::SetKinematic(bool kinematic) { _kinematic = kinematic; }

void RagdollPuppet::SetPuppetEnabled(bool enabled) { _puppetEnabled = enabled; }

BalanceState RagdollPuppet::balanceState() const { return _balance; }
