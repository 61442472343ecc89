/*
 * Ties a weapon to a quick bar slot: SetupWeapon stores it and fits icon and background to it, and
 * ApplyWeapon asks the player's weapon controller to create it. A preset weapon goes through the
 * same setup at creation.
 */
#include "game/ui/FastSelectorItem.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/weapons/AbstractWeapon.h"
#include "game/weapons/Inventory.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponIcon.h"

using namespace Engine;

SANDBOX_DESCRIBE(FastSelectorItem) {
    t.Field("Weapon", &FastSelectorItem::_weapon)
        .Field("_icon", &FastSelectorItem::_icon)
        .Field("_back", &FastSelectorItem::_back)
        .Method("ApplyWeapon", &FastSelectorItem::ApplyWeapon);
}

AbstractWeapon* FastSelectorItem::Weapon() const { return _weapon.Get(); }

// Without a background of its own the slot's own rectangle serves, so resizing and layout act on
// the slot itself.
RectTransform* FastSelectorItem::Back() const {
    if (RectTransform* back = _back.Get()) return back;
    return GetComponent<RectTransform>();
}

void FastSelectorItem::OnCreate() {
    if (AbstractWeapon* preset = Weapon()) SetupWeapon(preset);
    else if (Image* icon = _icon.Get()) icon->GetGameObject()->SetActive(false);  // an empty slot shows no picture
}

void FastSelectorItem::SetupWeapon(AbstractWeapon* weapon) {
    _weapon = weapon;
    if (!weapon) return;
    const WeaponIcon picture = WeaponIcon::Of(*weapon);
    if (Image* icon = _icon.Get()) {
        icon->sprite = picture.sprite;
        icon->color = Color::White();
        icon->GetGameObject()->SetActive(picture.sprite != nullptr);
        // Runs after the sprite is assigned, because the native size comes from the sprite.
        if (picture.sprite) icon->SetNativeSize();
    }
    if (RectTransform* back = Back()) {
        const float height = back->sizeDelta.y;
        // Width follows from height, which stays as authored: at a height of 80 a wide weapon gets
        // 160, others 80.
        back->sizeDelta.x = picture.isWide ? 2.0f * height : height;
    }
}

void FastSelectorItem::ApplyWeapon() {
    AbstractWeapon* weapon = Weapon();
    if (!weapon) return;
    if (WeaponController* controller = Inventory::PlayerWeapons(GetWorld())) controller->CreateAndChangeWeapon(weapon);
}
