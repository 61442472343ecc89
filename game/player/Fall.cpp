/*
 * Plays the fall blend and feeds it the behaviour's value on every run, until the blend ends and
 * the directional ground state takes over.
 */
#include "game/player/Fall.h"

#include "game/player/CustomBehaviourFall.h"
#include "game/player/CustomCharacterAnimation.h"
#include "game/player/CustomCharacterAnimationStates.h"

using namespace Engine;

// The behaviour is used without a null check, so it must be valid and outlive this state.
Fall::Fall(CustomCharacterAnimation* owner, CustomBehaviourFall* behaviour) : State(owner), _behaviour(behaviour) {}

void Fall::OnEnter() {
    CustomCharacterAnimation* o = _initializer;
    if (AnimationPlayer* a = o->Animator()) {
        if (!_blend) _blend = &a->CreateBlend(_behaviour->fallMixer);
        a->Play(*_blend);
        _blend->SetOnEnd([this] { Exit(); });  // the fall clips loop, so only a one-shot mixer ends
    }
    o->SetAnimationGrounded(false);
}

void Fall::OnRun() {
    if (_blend) _blend->SetParameter(_behaviour->FallBlend());
}

void Fall::Exit() {
    Log::Debug("Fall exit");
    _initializer->BodyStateMachine().SetState<OnGroundDirectional>();
}
