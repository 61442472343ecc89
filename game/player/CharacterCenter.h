#pragma once
// Marks the point of the player's body that bots attack: a bot that the player hurt finds the
// one CharacterCenter of its world and takes it as its target.
#include "engine/core/Core.h"

class CharacterCenter : public Engine::Behaviour {
    SANDBOX_REFLECT(CharacterCenter);

public:
    // The marker of `world`, or null when its player carries none.
    static CharacterCenter* Find(Engine::World& world);
};
