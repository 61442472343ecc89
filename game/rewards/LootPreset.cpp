/*
 * Binds the preset's three members to the capitalized names its JSON uses.
 */
#include "game/rewards/LootPreset.h"

#include "engine/core/Reflection.h"
#include "game/weapons/AbstractWeapon.h"

SANDBOX_DESCRIBE(LootPreset) {
    t.Field("Weapon", &LootPreset::weapon).Field("Preview", &LootPreset::preview).Field("Count", &LootPreset::count);
}
