#pragma once
// Marks the point of the player's body that bots attack: a bot that the player hurt finds the
// one CharacterCenter of its world and takes it as its target. Given a bone, the marker rides
// that bone of the humanoid above it from the first frame on, so it stays on the chest while
// the body lies as a ragdoll instead of hanging in the air above it.
#include <string>

#include "engine/core/Core.h"

class CharacterCenter : public Engine::Behaviour {
    SANDBOX_REFLECT(CharacterCenter);

public:
    // The marker of `world`, or null when its player carries none.
    static CharacterCenter* Find(Engine::World& world);

    void OnStart() override;

private:
    std::string _bone;  // a humanoid bone name ("Chest"); empty: the marker stays where it is put
};
