#pragma once
// What the weapons that spend inventory uses (mines, grenades) share: one use spent per act, the
// ammo text kept to what is left, and the way back to the default weapon once nothing is left.
// An untracked weapon spends nothing (the inventory answers -1), so it too goes back after its
// first act.
#include <string_view>

#include "engine/core/Core.h"

class Consumables {
public:
    // With no use of a tracked weapon left (a quick-bar slot asks for no count), the player goes
    // back to the default weapon and nothing is placed or thrown. True when that happened.
    static bool FallBackIfUsedUp(Engine::World& world, std::string_view weapon);
    // Spends one use and returns what the inventory says is left (-1 for an untracked weapon).
    static int SpendOne(Engine::World& world, std::string_view weapon);
    // Shows `left` in the ammo text, or, with none left, hides it and sends the player back to
    // the default weapon. True when the player went back.
    static bool ShowLeftOrFallBack(Engine::World& world, int left);
    static bool Spend(Engine::World& world, std::string_view weapon) {
        return ShowLeftOrFallBack(world, SpendOne(world, weapon));
    }
};
