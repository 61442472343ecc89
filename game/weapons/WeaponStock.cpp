/*
 * Feeds the configured entries into the world's inventory once, in OnStart. Each entry is handled
 * alone, so a bad one is logged and the rest still count.
 */
#include "game/weapons/WeaponStock.h"

#include "engine/core/SettingCheck.h"
#include "game/weapons/Inventory.h"

using namespace Engine;

SANDBOX_DESCRIBE(WeaponStock::Entry) { t.Field("weapon", &Entry::weapon).Field("count", &Entry::count); }

SANDBOX_DESCRIBE(WeaponStock) { t.Field("_stock", &WeaponStock::_stock); }

void WeaponStock::OnStart() {
    World& world = GetWorld();
    for (const Entry& e : _stock) {
        // A count of 0 passes this check and still reaches the inventory.
        if (e.count < 0) {
            Log::Warning("{}: component WeaponStock: field _stock: {} uses of '{}' cannot be a stock; skipped",
                         SettingWhere(*this), e.count, e.weapon);
            continue;
        }
        // A negative result is how the inventory reports a weapon it does not count.
        if (Inventory::AddWeaponUsingS(world, e.weapon, e.count) < 0)
            Log::Warning("{}: component WeaponStock: field _stock: the inventory does not count '{}'; skipped",
                         SettingWhere(*this), e.weapon);
    }
}
