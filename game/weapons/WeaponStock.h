#pragma once
// The uses of consumable weapons the player starts a level with (until loot boxes hand out more):
// at the first frame each entry adds its count to the level's inventory. An entry for a weapon
// the inventory does not track is named in a warning and adds nothing.
//   {"type": "WeaponStock", "_stock": [{"weapon": "Grenade", "count": 5}, {"weapon": "Mine", "count": 5}]}
#include <string>
#include <vector>

#include "engine/core/Core.h"

class WeaponStock : public Engine::Behaviour {
    SANDBOX_REFLECT(WeaponStock);

public:
    struct Entry {
        SANDBOX_REFLECT(Entry);

    public:
        std::string weapon;
        int count = 0;
    };

    void OnStart() override;

private:
    std::vector<Entry> _stock;
};
