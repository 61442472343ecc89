/*
 * Gives every caller with a World access to that level's one inventory, through a record the World
 * holds. OnCreate claims the record and fills the counts from the weapon buttons; the static calls
 * then look weapons up there by name. The selected name lies in the record beside the instance,
 * not in the component, so it can be read and set with no inventory present.
 */
#include "game/weapons/Inventory.h"

#include "engine/core/SettingCheck.h"
#include "game/player/UserControlThirdPerson.h"
#include "game/ui/SelectWeapon.h"
#include "game/weapons/AbstractWeapon.h"
#include "game/weapons/WeaponController.h"

using namespace Engine;

SANDBOX_DESCRIBE(Inventory) {
    t.Field("_weapons", &Inventory::_weapons).Field("_defaultWeapon", &Inventory::_defaultWeapon);
}

namespace {
struct InventoryState {
    Ref<Inventory> instance;
    std::string selected{Inventory::InitialSelection};
};
}  // namespace

Inventory* Inventory::Instance(World& world) { return world.Local<InventoryState>().instance.Get(); }

AbstractWeapon* Inventory::DefaultWeapon() const { return _defaultWeapon.Get(); }

void Inventory::OnCreate() {
    InventoryState& state = GetWorld().Local<InventoryState>();
    // A second inventory leaves before it claims the record or builds any counts, so the first one
    // keeps serving.
    if (state.instance && state.instance.Get() != this) {
        Log::Warning("{}: the level already has an inventory ('{}'); this one removes itself", SettingWhere(*this),
                     state.instance->GetTransform()->Path());
        Destroy(GetGameObject());
        return;
    }
    state.instance = this;
    // Each tracked weapon starts at 0 uses, so it counts as unavailable until AddWeaponUsingS
    // raises it.
    _availableWeapons.clear();
    for (std::size_t i = 0; i < _weapons.size(); ++i) {
        const SelectWeapon* button = _weapons[i].Get();
        if (!button) {
            Log::Warning("{}: field _weapons[{}] is no weapon button; it is skipped", SettingWhere(*this), i);
            continue;
        }
        // A weapon available from the start stays out of the map, and being absent is what makes
        // GetWeaponCountS report 1 for it.
        if (button->IsDefaultAvailable()) continue;
        const AbstractWeapon* weapon = button->Weapon();
        if (!weapon) continue;
        // Registered under the template's object name; every lookup uses the inventory name,
        // so a weapon whose two names differ behaves as untracked.
        const std::string& name = weapon->GetGameObject()->Name();
        Log::Info("Add {}weapon to inventory", name);
        _availableWeapons[name] = 0;
    }
}

void Inventory::OnDestroy() {
    InventoryState& state = GetWorld().Local<InventoryState>();
    // The test matters for a duplicate that removes itself: without it, its end would unregister
    // the inventory that is still in use.
    if (state.instance.Get() == this) state.instance = nullptr;
}

int Inventory::AddWeaponUsingS(World& world, std::string_view weapon, int count) {
    Inventory* inventory = Instance(world);
    if (!inventory) return -1;
    // The lookup never inserts, since a new entry would turn an untracked weapon into a tracked
    // one. With 3 uses left, a count of -1 stores and returns 2.
    auto it = inventory->_availableWeapons.find(weapon);
    if (it == inventory->_availableWeapons.end()) return -1;
    it->second += count;
    return it->second;
}

int Inventory::GetWeaponCountS(World& world, std::string_view weapon) {
    const Inventory* inventory = Instance(world);
    // Without an inventory nothing is limited, so every weapon counts as available.
    if (!inventory) return 1;
    auto it = inventory->_availableWeapons.find(weapon);
    return it == inventory->_availableWeapons.end() ? 1 : it->second;
}

bool Inventory::IsWeaponAvailableS(World& world, std::string_view weapon) { return GetWeaponCountS(world, weapon) > 0; }

WeaponController* Inventory::PlayerWeapons(World& world) {
    UserControlThirdPerson* player = UserControlThirdPerson::Player(world);
    if (!player) return nullptr;
    if (auto* controller = player->GetComponent<WeaponController>()) return controller;
    // When the player's own object has no controller, the search restarts from the root of its
    // hierarchy, so one on a sibling branch is found too.
    return player->GetTransform()->Root()->GetGameObject()->GetComponentInChildren<WeaponController>(true);
}

void Inventory::ResetDefaultWeaponS(World& world) {
    const Inventory* inventory = Instance(world);
    AbstractWeapon* fallback = inventory ? inventory->DefaultWeapon() : nullptr;
    if (!fallback) return;
    // Does nothing when the inventory, its default weapon or the player's controller is absent;
    // the player then keeps the present weapon.
    if (WeaponController* controller = PlayerWeapons(world)) controller->CreateAndChangeWeapon(fallback);
}

const std::string& Inventory::SelectedWeapon(World& world) { return world.Local<InventoryState>().selected; }

void Inventory::SetSelectedWeapon(World& world, std::string_view name) {
    world.Local<InventoryState>().selected = std::string(name);
}
