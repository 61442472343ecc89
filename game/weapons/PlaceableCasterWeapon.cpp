/*
 * Places copies of an item where the player looks and shows a preview there meanwhile. Setup ties
 * the weapon to its controller and the ammo display, OnLateUpdate moves the preview, and HitStart
 * makes the copy, starts its landing and spends a use. Preview and copy take position and rotation
 * from the same look point, so the item starts where the preview stands.
 */
#include "game/weapons/PlaceableCasterWeapon.h"

#include "engine/core/MathUtil.h"
#include "engine/core/SettingCheck.h"
#include "engine/fx/FeedbackPlayer.h"
#include "game/camera/CameraLookPoint.h"
#include "game/ui/AmmoDisplay.h"
#include "game/weapons/Consumables.h"
#include "game/weapons/Inventory.h"
#include "game/weapons/Placeable.h"
#include "game/weapons/WeaponController.h"

using namespace Engine;

SANDBOX_DESCRIBE(PlaceableCasterWeapon) {
    t.Base<AbstractWeapon>()
        .Field("_placeable", &PlaceableCasterWeapon::_placeable)
        .Field("_spawnedScale", &PlaceableCasterWeapon::_spawnedScale)
        .Field("_demoObject", &PlaceableCasterWeapon::_demoObject)
        .Field("_onPlacedPlayer", &PlaceableCasterWeapon::_onPlacedPlayer)
        // The preview follows this frame's look point, which is found at order 10.
        .Order(20);
}

// Turns the item's up axis onto the surface normal: on level ground nothing turns, while on a wall
// facing +X the item's up points along +X.
glm::quat PlaceableCasterWeapon::OntoNormal(const glm::vec3& normal) { return Math::FromToRotation(Math::Up, normal); }

void PlaceableCasterWeapon::OnCreate() {
    if (!_placeable)
        Log::Warning("{}: component PlaceableCasterWeapon: field _placeable: no item to place; presses only spend uses",
                     SettingWhere(*this));
    // The preview stands where the player looks, not in the hand.
    if (GameObject* demo = _demoObject.Get()) demo->GetTransform()->SetParent(nullptr, true);
}

void PlaceableCasterWeapon::OnStart() {
    if (GameObject* demo = _demoObject.Get()) demo->SetActive(true);
}

void PlaceableCasterWeapon::OnLateUpdate() {
    GameObject* demo = _demoObject.Get();
    if (!demo) return;
    World& world = GetWorld();
    Transform* t = demo->GetTransform();
    t->SetPosition(CameraLookPoint::ViewPoint(world));
    t->SetRotation(OntoNormal(CameraLookPoint::ViewPointNormal(world)));
}

void PlaceableCasterWeapon::OnDestroy() {
    Clear();
    // The preview was detached from the weapon in OnCreate, so it has to be destroyed separately.
    if (GameObject* demo = _demoObject.Get()) Destroy(demo);
}

void PlaceableCasterWeapon::Setup(WeaponController& controller) {
    World& world = GetWorld();
    AmmoDisplay::SetAmmoText(world, Inventory::GetWeaponCountS(world, InventoryName()));
    AmmoDisplay::SetEnable(world, true);
    // Drops the earlier subscription before the new controller is stored, so a repeated Setup
    // never leaves two behind.
    Clear();
    _weaponController = &controller;
    _clearSubscription = controller.OnWeaponClear.Add(this, [this] {
        Clear();
        AmmoDisplay::SetEnable(GetWorld(), false);
    });
}

void PlaceableCasterWeapon::Clear() {
    // Must come before the two resets below, as it needs both the old controller and the old
    // subscription. With no controller held, Clear only resets.
    if (WeaponController* controller = _weaponController.Get()) controller->OnWeaponClear.Remove(_clearSubscription);
    _clearSubscription = 0;
    _weaponController = nullptr;
}

void PlaceableCasterWeapon::HitStart() {
    World& world = GetWorld();
    // With no uses left the press ends here: nothing is placed, played or spent.
    if (Consumables::FallBackIfUsedUp(world, InventoryName())) return;
    if (const Placeable* item = _placeable.Get()) {
        const glm::quat rotation = OntoNormal(CameraLookPoint::ViewPointNormal(world));
        if (Placeable* copy = Instantiate(*item, CameraLookPoint::ViewPoint(world), rotation)) {
            Transform* t = copy->GetTransform();
            // Multiplies the copy's own scale instead of replacing it: a template scale of 0.5
            // with a _spawnedScale of 2 gives 1.
            t->SetLocalScale(t->LocalScale() * _spawnedScale);
            // The copy starts at the look point and its own landing routine then finds the
            // surface, attaches it and switches its shape on.
            copy->Place();
        }
    }
    if (FeedbackPlayer* feedback = _onPlacedPlayer.Get()) feedback->Play();
    // Reached even when no item is set or no copy was made, so each press that gets past the first
    // check costs a use.
    Consumables::Spend(world, InventoryName());
}
