#pragma once
// One possible content of a dropped loot box: the weapon, the model that rises out of the box
// when it opens (may be empty), and how many uses it grants.
//   {"Weapon": {"template": "templates/weapons/rifle.json"}, "Preview": {"template": "..."}, "Count": 2}
#include "engine/core/Core.h"

class AbstractWeapon;

struct LootPreset {
    SANDBOX_REFLECT(LootPreset);

public:
    Engine::Ref<AbstractWeapon> weapon;
    Engine::Ref<Engine::GameObject> preview;
    int count = 1;
};
