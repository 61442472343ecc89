/*
 * Turns a press of the cycle action into a weapon change on the controller. OnCreate finds the
 * controller and builds the input asset, whose performed event leads through Pressed to Next;
 * OnStart may call Next once itself. Next asks List for the candidates afresh on each call and
 * keeps just the index _current between calls, so the list may grow or shrink from one press to
 * the next. OnDestroy takes the asset out of BindingOverrides before freeing it.
 */
#include "game/weapons/WeaponCycler.h"

#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "game/input/BindingOverrides.h"
#include "game/ui/SelectWeapon.h"
#include "game/weapons/AbstractWeapon.h"
#include "game/weapons/Inventory.h"
#include "game/weapons/WeaponController.h"

using namespace Engine;

SANDBOX_DESCRIBE(WeaponCycler) {
    t.Field("_controller", &WeaponCycler::_controller)
        .Field("_weapons", &WeaponCycler::_weapons)
        .Field("_equipFirst", &WeaponCycler::_equipFirst)
        .Method("Next", &WeaponCycler::Next);
}

namespace {
constexpr std::string_view CycleJson = R"json({
  "name": "WeaponCycle",
  "maps": [{
    "name": "Weapons",
    "actions": [{"name": "Next", "type": "button"}],
    "bindings": [
      {"action": "Next", "path": "<Keyboard>/q"},
      {"action": "Next", "path": "<Gamepad>/buttonNorth"}
    ]
  }]
})json";

std::shared_ptr<const InputActionDescription> CycleDescription() {
    // Parsed on the first call, then shared by later cyclers.
    static const auto Description = InputActionDescription::Parse(CycleJson, "WeaponCycle");
    return Description;
}
}  // namespace

WeaponCycler::WeaponCycler() = default;
WeaponCycler::~WeaponCycler() = default;

void WeaponCycler::OnCreate() {
    if (!_controller) _controller = GetComponent<WeaponController>();
    if (!_controller)
        Log::Warning("WeaponCycler on '{}': no _controller; the weapon key does nothing", GetTransform()->Path());
    for (std::size_t i = 0; i < _weapons.size(); ++i)
        if (!_weapons[i])
            Log::Warning("WeaponCycler on '{}': _weapons[{}] is no weapon template; it is skipped",
                         GetTransform()->Path(), i);
    _actions = std::make_unique<InputActionAsset>(CycleDescription(), GetWorld().Get<InputSystem>());
    if (InputAction* next = _actions->FindAction("Weapons/Next")) next->OnPerformed.Add(this, &WeaponCycler::Pressed);
    _actions->Enable();
    // The player may choose the weapon key in the settings like the game's own keys.
    BindingOverrides::Join(GetWorld(), *_actions);
}

void WeaponCycler::OnStart() {
    if (_equipFirst) Next();
}

void WeaponCycler::OnDestroy() {
    if (_actions) BindingOverrides::Leave(GetWorld(), *_actions);
    _actions.reset();
}

void WeaponCycler::Pressed(const InputAction::CallbackContext&) { Next(); }

std::vector<AbstractWeapon*> WeaponCycler::List() const {
    std::vector<AbstractWeapon*> list;
    if (const Inventory* inventory = Inventory::Instance(GetWorld())) {
        for (const Ref<SelectWeapon>& button : inventory->Weapons())
            if (button) list.push_back(button->Weapon());
        // An inventory that yields no weapons falls through to _weapons, as if the level had none.
        if (!list.empty()) return list;
    }
    // Empty slots stay in as null, so an index here is also an index into _weapons; Next steps
    // over them.
    for (const Ref<AbstractWeapon>& weapon : _weapons) list.push_back(weapon.Get());
    return list;
}

int WeaponCycler::Count() const { return static_cast<int>(List().size()); }

void WeaponCycler::Next() {
    WeaponController* controller = _controller.Get();
    if (!controller) return;
    const std::vector<AbstractWeapon*> list = List();
    const int count = static_cast<int>(list.size());
    World& world = GetWorld();
    // On from the weapon chosen last, wherever it was chosen (the list, the bar, the building).
    const std::string& selected = Inventory::SelectedWeapon(world);
    // While _current is -1 the selected name is ignored, so the first change starts at index 0. If
    // two entries share the name, the later one wins.
    for (int i = 0; i < count; ++i)
        if (list[static_cast<std::size_t>(i)] && list[static_cast<std::size_t>(i)]->InventoryName() == selected &&
            _current >= 0)
            _current = i;
    // One full round at most: with 3 weapons and _current at 1 the order tried is 2, 0, 1, so the
    // present weapon comes last. The modulo also brings an index left from a longer list back into
    // range.
    for (int tried = 0; tried < count; ++tried) {
        _current = (_current + 1) % count;
        AbstractWeapon* weapon = list[static_cast<std::size_t>(_current)];
        if (weapon && Inventory::IsWeaponAvailableS(world, weapon->InventoryName())) {
            controller->CreateAndChangeWeapon(weapon);
            return;
        }
    }
}
