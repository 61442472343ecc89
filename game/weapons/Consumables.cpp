/*
 * Acts on the inventory's remaining count: a positive one refreshes the ammo text, while zero or
 * -1 hides it and restores the default weapon. FallBackIfUsedUp checks before an act; SpendOne and
 * then ShowLeftOrFallBack settle it afterwards.
 */
#include "game/weapons/Consumables.h"

#include "game/ui/AmmoDisplay.h"
#include "game/weapons/Inventory.h"

using namespace Engine;

bool Consumables::FallBackIfUsedUp(World& world, std::string_view weapon) {
    if (Inventory::GetWeaponCountS(world, weapon) > 0) return false;
    AmmoDisplay::SetEnable(world, false);
    Inventory::ResetDefaultWeaponS(world);
    return true;
}

int Consumables::SpendOne(World& world, std::string_view weapon) {
    return Inventory::AddWeaponUsingS(world, weapon, -1);
}

bool Consumables::ShowLeftOrFallBack(World& world, int left) {
    if (left > 0) {
        AmmoDisplay::SetAmmoText(world, left);
        return false;
    }
    AmmoDisplay::SetEnable(world, false);
    Inventory::ResetDefaultWeaponS(world);
    return true;
}
