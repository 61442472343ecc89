/*
 * Runs one weapon button: it shows whether the weapon can be picked and turns a click into a
 * weapon change. OnCreate looks up the partners, OnEnable redraws the tint, counter and mark from
 * Inventory, and Select acts on the click. The buttons share no selection variable: MarkSelected
 * finds the others in the world and clears their marks before setting its own.
 */
#include "game/ui/SelectWeapon.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/BuildingSystem/BuildingCreator.h"
#include "game/rewards/AnalyticsSender.h"
#include "game/weapons/AbstractWeapon.h"
#include "game/weapons/Inventory.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponIcon.h"

using namespace Engine;

SANDBOX_DESCRIBE(SelectWeapon) {
    t.Field("_weapon", &SelectWeapon::_weapon)
        .Field("_isDefaultAvailable", &SelectWeapon::_isDefaultAvailable)
        .Field("_isConsumable", &SelectWeapon::_isConsumable)
        .Field("_canBuild", &SelectWeapon::_canBuild)
        .Field("_imageIco", &SelectWeapon::_imageIco)
        .Field("_counterField", &SelectWeapon::_counterField)
        .Field("_closedColor", &SelectWeapon::_closedColor)
        .Field("_selectionImage", &SelectWeapon::_selectionImage)
        .Method("Select", &SelectWeapon::Select)
        .Method("Deselect", &SelectWeapon::Deselect);
}

AbstractWeapon* SelectWeapon::Weapon() const { return _weapon.Get(); }

// The mark object's active state is itself the record of selection, so a button with no mark image
// reports false.
bool SelectWeapon::IsSelected() const {
    const Image* mark = _selectionImage.Get();
    return mark && mark->GetGameObject()->ActiveSelf();
}

void SelectWeapon::OnCreate() {
    _button = GetComponent<Button>();
    _buildingCreator = GetWorld().FindObjectOfType<BuildingSystem::BuildingCreator>(true);
}

void SelectWeapon::OnStart() {
    if (const AbstractWeapon* weapon = Weapon())
        if (Image* icon = _imageIco.Get()) icon->sprite = WeaponIcon::Of(*weapon).sprite;
}

void SelectWeapon::OnEnable() {
    // Paired with the Remove in OnDisable, so reopening the list does not stack handlers and run
    // Select several times per click.
    if (Button* button = _button.Get()) button->OnClick.Add(this, &SelectWeapon::Select);
    const AbstractWeapon* weapon = Weapon();
    if (!weapon) return;
    World& world = GetWorld();
    const int count = Inventory::GetWeaponCountS(world, weapon->InventoryName());
    Image* icon = _imageIco.Get();
    Text* counter = _counterField.Get();
    if (count <= 0) {
        if (icon) icon->color = _closedColor;
        if (counter) counter->GetGameObject()->SetActive(false);
    } else {
        if (icon) icon->color = Color::White();
        // Only a consumable writes and shows its counter here; for other weapons an owned count
        // leaves the counter object as it was.
        if (counter && _isConsumable) {
            counter->SetText(std::to_string(count));
            counter->GetGameObject()->SetActive(true);
        }
    }
    if (Inventory::SelectedWeapon(world) == weapon->InventoryName()) MarkSelected();
}

void SelectWeapon::OnDisable() {
    if (Button* button = _button.Get()) button->OnClick.Remove(this, &SelectWeapon::Select);
    _buttons.clear();
}

void SelectWeapon::Deselect() {
    if (Image* mark = _selectionImage.Get()) mark->GetGameObject()->SetActive(false);
}

void SelectWeapon::MarkSelected() {
    // Gathered here rather than once when enabled: the buttons made after this one in the same
    // list were not there yet when it was enabled.
    _buttons.clear();
    for (SelectWeapon* other : GetWorld().FindObjectsOfType<SelectWeapon>()) _buttons.emplace_back(other);
    // This pass may clear this button's own mark too, so its mark has to be switched on
    // afterwards.
    for (const Ref<SelectWeapon>& other : _buttons)
        if (SelectWeapon* button = other.Get()) button->Deselect();
    if (Image* mark = _selectionImage.Get()) mark->GetGameObject()->SetActive(true);
}

void SelectWeapon::Select() {
    AbstractWeapon* weapon = Weapon();
    if (!weapon) return;
    World& world = GetWorld();
    const std::string& name = weapon->InventoryName();
    // Clicking the weapon already chosen ends here, with no new weapon created and no analytics
    // event.
    if (Inventory::SelectedWeapon(world) == name) return;
    // A refused pick leaves the current weapon, the marks and any building in progress untouched.
    if (!Inventory::IsWeaponAvailableS(world, name)) {
        AnalyticsSender::SendEvent(world, AnalyticsEventType::WeaponSelectFail, "item", name);
        return;
    }
    if (WeaponController* controller = Inventory::PlayerWeapons(world)) controller->CreateAndChangeWeapon(weapon);
    MarkSelected();
    // Choosing a weapon that cannot build drops whatever the building creator had under way.
    if (!_canBuild)
        if (BuildingSystem::BuildingCreator* creator = _buildingCreator.Get()) creator->CancelBuild();
    AnalyticsSender::SendEvent(world, AnalyticsEventType::WeaponSelected, "item", name);
}
