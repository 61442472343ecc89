#pragma once
// Holds and aims the player's weapon: the aim state, the 0.4 s raise and lower, the aim pose
// of the held weapon, the IK passes after the puppet's write, the recoil on every shot.
// (The first cut carries only the aim state; the rest grows here.)
#include "engine/core/Core.h"

class WeaponAnimationSystem : public Engine::Behaviour {
    SANDBOX_REFLECT(WeaponAnimationSystem);

public:
    bool IsAimOn() const { return _isAimOn; }
    // Raised with the new aim state after every toggle; one per World.
    static Engine::Event<bool>& OnAimToggled(Engine::World& world);

private:
    bool _isAimOn = false;
};
