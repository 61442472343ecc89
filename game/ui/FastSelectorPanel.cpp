/*
 * Runs the quick bar: it fills slots with the weapons the player creates, lays them out in a
 * centred row and selects them by digit key or gamepad. The weapon controller's creation event
 * leads to Add, which finds a slot, and Take, which fills it and places the row again.
 * _changeOrder holds slot indices from least to most recently used and decides which slot is
 * recycled. OnDestroy undoes the subscriptions made in OnCreate and OnStart.
 */
#include "game/ui/FastSelectorPanel.h"

#include <algorithm>

#include "engine/core/SettingCheck.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Key.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/MenuNavigation.h"
#include "engine/ui/RectTransform.h"
#include "game/BuildingSystem/BuildingCreator.h"
#include "game/ui/FastSelectorItem.h"
#include "game/weapons/AbstractWeapon.h"
#include "game/weapons/Inventory.h"
#include "game/weapons/WeaponController.h"

using namespace Engine;

SANDBOX_DESCRIBE(FastSelectorPanel) {
    t.Field("_items", &FastSelectorPanel::_items)
        .Field("_toolGun", &FastSelectorPanel::_toolGun)
        .Field("_gap", &FastSelectorPanel::_gap)
        .Field("_weaponList", &FastSelectorPanel::_weaponList)
        .Field("_listKey", &FastSelectorPanel::_listKey)
        .Method("PlaceItems", &FastSelectorPanel::PlaceItems)
        .Method("ToggleWeaponList", &FastSelectorPanel::ToggleWeaponList)
        .Method("StepSlot", &FastSelectorPanel::StepSlot);
}

namespace {
constexpr std::string_view PadJson = R"json({
  "name": "QuickBarPad",
  "maps": [{
    "name": "QuickBar",
    "actions": [
      {"name": "Previous", "type": "button"},
      {"name": "Next", "type": "button"},
      {"name": "List", "type": "button"}
    ],
    "bindings": [
      {"action": "Previous", "path": "<Gamepad>/dpad/left"},
      {"action": "Next", "path": "<Gamepad>/dpad/right"},
      {"action": "List", "path": "<Gamepad>/dpad/up"}
    ]
  }]
})json";

// Parsed on the first call and shared after that; each panel builds its own actions from it.
std::shared_ptr<const InputActionDescription> PadDescription() {
    static const auto Description = InputActionDescription::Parse(PadJson, "QuickBarPad");
    return Description;
}
}  // namespace

void FastSelectorPanel::OnCreate() {
    _changeOrder.clear();
    if (_items.size() < 2)
        Log::Warning("{}: field _items: a quick bar needs two slots or more (the first is fixed); it takes no weapons",
                     SettingWhere(*this));
    if (!_listKey.empty()) {
        // The scan stops at the first key whose name matches exactly; a negative _listShortcut
        // means no key.
        for (int k = 0; k < KeyCount && _listShortcut < 0; ++k)
            if (KeyName(static_cast<Key>(k)) == _listKey) _listShortcut = k;
        if (_listShortcut < 0)
            Log::Warning("{}: field _listKey: no key is named \"{}\"; the weapon list opens by its button only",
                         SettingWhere(*this), _listKey);
    }
    _padActions = std::make_unique<InputActionAsset>(PadDescription(), GetWorld().Get<InputSystem>());
    _previous = _padActions->FindAction("QuickBar/Previous");
    _next = _padActions->FindAction("QuickBar/Next");
    _list = _padActions->FindAction("QuickBar/List");
    _padActions->Enable();
    if (MenuNavigation* navigation = ListNavigation()) {
        navigation->OnBack.Add(this, &FastSelectorPanel::ListBack);
        navigation->OnAdjust.Add(this, &FastSelectorPanel::ListAdjust);
    }
}

// The weapons stand in a row: left and right walk it like up and down.
void FastSelectorPanel::ListAdjust(Button*, int direction) {
    if (MenuNavigation* navigation = ListNavigation()) navigation->Move(direction);
}

// Gives null when the list is unset or has no navigation, so callers must check.
MenuNavigation* FastSelectorPanel::ListNavigation() const {
    return _weaponList ? _weaponList->GetComponent<MenuNavigation>() : nullptr;
}

// Only ever closes the list, unlike ToggleWeaponList, so a back press can't open it.
void FastSelectorPanel::ListBack() {
    if (GameObject* list = _weaponList.Get(); list && list->ActiveSelf()) list->SetActive(false);
}

void FastSelectorPanel::OnStart() {
    if (WeaponController* controller = Inventory::PlayerWeapons(GetWorld())) {
        controller->OnWeaponCreated.Add(this, &FastSelectorPanel::Add);
        // Remembered so that OnDestroy unsubscribes from this very controller rather than looking
        // one up again.
        _controller = controller;
    }
    PlaceItems();
}

void FastSelectorPanel::OnDestroy() {
    if (WeaponController* controller = _controller.Get())
        controller->OnWeaponCreated.Remove(this, &FastSelectorPanel::Add);
    if (MenuNavigation* navigation = ListNavigation()) {
        navigation->OnBack.Remove(this, &FastSelectorPanel::ListBack);
        navigation->OnAdjust.Remove(this, &FastSelectorPanel::ListAdjust);
    }
    _padActions.reset();
}

// Moves the slot to the end as the most recent and keeps each index in the list once: with 1, 2,
// 3, touching 1 gives 2, 3, 1.
void FastSelectorPanel::Touch(int index) {
    _changeOrder.erase(std::remove(_changeOrder.begin(), _changeOrder.end(), index), _changeOrder.end());
    _changeOrder.push_back(index);
}

void FastSelectorPanel::Take(int index, AbstractWeapon* weaponTemplate) {
    if (FastSelectorItem* slot = _items[static_cast<std::size_t>(index)].Get()) slot->SetupWeapon(weaponTemplate);
    ++_redraws;
    // A new weapon may change the slot's width, which shifts its neighbours, so the whole row is
    // placed again.
    PlaceItems();
}

// Tries three outcomes in order: the weapon already has a slot, a slot is empty, or the least
// recently used one is overwritten. The tool gun is left out.
void FastSelectorPanel::Add(AbstractWeapon* weaponTemplate) {
    if (!weaponTemplate || weaponTemplate == _toolGun.Get()) return;
    const int count = static_cast<int>(_items.size());
    int empty = -1;
    for (int i = 1; i < count; ++i) {  // the first slot is the scene's and never changes
        const FastSelectorItem* slot = _items[static_cast<std::size_t>(i)].Get();
        if (!slot) continue;
        if (slot->Weapon() == weaponTemplate) {
            Touch(i);
            return;
        }
        // Keeps the first empty slot but goes on looking, since a later slot may already hold this
        // weapon.
        if (!slot->Weapon() && empty < 0) empty = i;
    }
    if (empty >= 0) {
        _changeOrder.push_back(empty);
        Take(empty, weaponTemplate);
        return;
    }
    // Slots enter the order only through this method, so one filled by its preset can't be
    // recycled until its weapon has been created once.
    if (_changeOrder.empty()) return;  // no slot to recycle
    // With the order 2, 3, 1 slot 2 gets the new weapon and the order becomes 3, 1, 2.
    const int oldest = _changeOrder.front();
    Touch(oldest);
    Take(oldest, weaponTemplate);
}

// Needs two passes, because the total width must be known before the first slot can be placed.
// Widths of 80, 160 and 80 with a gap of 10 total 340, so x starts at -170 and the centres land at
// -130, 0 and 130.
void FastSelectorPanel::PlaceItems() {
    float total = 0.0f;
    int placed = 0;
    for (const Ref<FastSelectorItem>& item : _items)
        if (const RectTransform* back = item ? item->Back() : nullptr) {
            total += back->sizeDelta.x;
            ++placed;
        }
    // With nothing placed the gap count below would be -1.
    if (placed == 0) return;
    total += _gap * static_cast<float>(placed - 1);
    // The bar is as wide as its row, so a bar pinned to a corner by its edge keeps its slots there.
    if (RectTransform* bar = GetComponent<RectTransform>()) bar->sizeDelta.x = total;
    float x = -total / 2.0f;
    for (const Ref<FastSelectorItem>& item : _items)
        if (RectTransform* back = item ? item->Back() : nullptr) {
            const float width = back->sizeDelta.x;
            back->SetAnchoredPosition({x + width / 2.0f, 0.0f});
            x += width + _gap;
        }
}

void FastSelectorPanel::ToggleWeaponList() {
    if (GameObject* list = _weaponList.Get()) list->SetActive(!list->ActiveSelf());
}

// Walks only the slots that hold a weapon, so empty ones are skipped, and wraps at both ends.
void FastSelectorPanel::StepSlot(int steps) {
    std::vector<FastSelectorItem*> filled;
    for (const Ref<FastSelectorItem>& item : _items)
        if (FastSelectorItem* slot = item.Get(); slot && slot->Weapon()) filled.push_back(slot);
    if (filled.empty() || steps == 0) return;
    const std::string& inHand = Inventory::SelectedWeapon(GetWorld());
    const auto held = std::find_if(filled.begin(), filled.end(), [&](const FastSelectorItem* slot) {
        return slot->Weapon()->InventoryName() == inHand;
    });
    // With no slot's weapon in hand the first step lands on the first or the last slot.
    const int n = static_cast<int>(filled.size());
    const int from = held == filled.end() ? (steps > 0 ? -1 : n) : static_cast<int>(held - filled.begin());
    // The remainder of a negative number is negative in C++, hence the added n: with three slots,
    // one step back from 0 gives -1, then 2. With nothing held, -1 plus 1 gives 0, and 3 minus 1
    // gives 2.
    const int to = ((from + steps) % n + n) % n;
    filled[static_cast<std::size_t>(to)]->ApplyWeapon();
}

void FastSelectorPanel::PadUpdate() {
    const bool previous = _previous && _previous->WasPressedThisFrame();
    const bool next = _next && _next->WasPressedThisFrame();
    const bool list = _list && _list->WasPressedThisFrame();
    if (!previous && !next && !list) return;
    World& world = GetWorld();
    // An open menu walks its focus with the d-pad, and a preview being placed turns with it.
    if (MenuNavigation::AnyOpen(world)) return;
    // Comes before the preview check, so the list can still be opened while a building is being
    // placed.
    if (list) ToggleWeaponList();
    const auto* creator = world.FindObjectOfType<BuildingSystem::BuildingCreator>(true);
    if (creator && creator->PreviewBuilding()) return;
    // Left and right pressed in the same frame cancel out.
    if (previous != next) StepSlot(next ? 1 : -1);
}

void FastSelectorPanel::OnUpdate() {
    PadUpdate();
    const InputSystem* input = GetWorld().Get<InputSystem>();
    if (!input) return;
    const Keyboard& keyboard = input->GetKeyboard();
    if (_listShortcut >= 0 && keyboard.WasPressedThisFrame(static_cast<Key>(_listShortcut))) ToggleWeaponList();
    // Digit keys 1 to 9 reach the first nine slots, key 1 being index 0; later slots have no
    // digit. The cast below relies on the digit keys being consecutive in Key.
    const int slots = std::min(static_cast<int>(_items.size()), 9);
    for (int i = 0; i < slots; ++i)
        if (keyboard.WasPressedThisFrame(static_cast<Key>(static_cast<int>(Key::Digit1) + i)))
            if (FastSelectorItem* slot = _items[static_cast<std::size_t>(i)].Get()) slot->ApplyWeapon();
}
