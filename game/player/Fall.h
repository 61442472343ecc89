#pragma once
// The body machine's state while the puppet has lost its balance: the fall animation, blended
// by the fall behaviour between writhing on the ground and falling.
#include "engine/anim/Blend1DState.h"
#include "game/foundation/StateMachine.h"

class CustomCharacterAnimation;
class CustomBehaviourFall;

class Fall : public State<CustomCharacterAnimation> {
public:
    Fall(CustomCharacterAnimation* owner, CustomBehaviourFall* behaviour);
    void OnEnter() override;
    void OnRun() override;

    CustomBehaviourFall* Behaviour() const { return _behaviour; }
    Engine::Blend1DState* Blend() const { return _blend; }

private:
    void Exit();

    CustomBehaviourFall* _behaviour;
    Engine::Blend1DState* _blend = nullptr;
};
