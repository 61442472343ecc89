#pragma once
// The level's inventory: how many uses are left of each weapon that is not there from the
// start, and the weapon chosen last. Counts and the choice live in memory only and start
// afresh with each level. The first inventory of a level serves it; a later one removes its
// own object. Its weapon list (the SelectWeapon buttons) is also the order the weapon key
// (WeaponCycler) steps through, so the game has one list of weapons.
//   {"type": "Inventory", "_weapons": [{"ref": "WeaponList/Pistol"}, ...],
//    "_defaultWeapon": {"template": "templates/weapons/pistol.json"}}
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Core.h"

class AbstractWeapon;
class SelectWeapon;
class WeaponController;

class Inventory : public Engine::Behaviour {
    SANDBOX_REFLECT(Inventory);

public:
    // What SelectedWeapon is at the start of every level, whatever the player holds.
    static constexpr std::string_view InitialSelection = "ToolGun";

    static Inventory* Instance(Engine::World& world);
    // Adds `count` (negative to spend) to a tracked weapon and returns the new count; -1 and no
    // change for a weapon the inventory does not track (or without an inventory).
    static int AddWeaponUsingS(Engine::World& world, std::string_view weapon, int count);
    // The count of a tracked weapon; 1 for an untracked one.
    static int GetWeaponCountS(Engine::World& world, std::string_view weapon);
    static bool IsWeaponAvailableS(Engine::World& world, std::string_view weapon);
    // The weapon controller of the level's player; null without a player.
    static WeaponController* PlayerWeapons(Engine::World& world);
    // The player changes to the default weapon.
    static void ResetDefaultWeaponS(Engine::World& world);

    // The inventory name of the weapon created last through the player's weapon controller.
    static const std::string& SelectedWeapon(Engine::World& world);
    static void SetSelectedWeapon(Engine::World& world, std::string_view name);

    const std::map<std::string, int, std::less<>>& AvailableWeapons() const { return _availableWeapons; }
    // The weapon list in its order (buttons removed since are skipped by the callers).
    const std::vector<Engine::Ref<SelectWeapon>>& Weapons() const { return _weapons; }
    AbstractWeapon* DefaultWeapon() const;

    void OnCreate() override;
    void OnDestroy() override;

private:
    std::vector<Engine::Ref<SelectWeapon>> _weapons;
    std::map<std::string, int, std::less<>> _availableWeapons;
    Engine::Ref<AbstractWeapon> _defaultWeapon;
};
