/*
 * Runs the held weapon through its life: found or copied, set up, fired by the hit action and
 * replaced. A press goes either straight to the weapon or through a delayed routine, and both ways
 * end in the same hold check, which sends the end of the hit once the button is up. The weapon is
 * looked up again whenever it is needed, because it can be swapped while a routine waits. Changes
 * are announced by events whose order matters: clear while the old weapon still exists, selected
 * after the new one's set-up, created last.
 */
#include "game/weapons/WeaponController.h"

#include "engine/fx/FeedbackPlayer.h"
#include "engine/ik/AimIK.h"
#include "engine/ui/UISystem.h"
#include "game/input/InputProvider.h"
#include "game/player/Health.h"
#include "game/weapons/AbstractWeapon.h"
#include "game/weapons/Inventory.h"
#include "game/weapons/TrickShotLineCustom.h"
#include "game/weapons/WeaponAnimationSystem.h"

using namespace Engine;

SANDBOX_DESCRIBE(WeaponController) {
    t.Field("_weaponHolder", &WeaponController::_weaponHolder)
        .Field("_preIkAim", &WeaponController::_preIkAim)
        .Field("_postIkAim", &WeaponController::_postIkAim)
        .Field("_health", &WeaponController::_health)
        .Field("WeaponAnimationSystem", &WeaponController::_weaponAnimationSystem)
        .Field("ThrowingOrigin", &WeaponController::_throwingOrigin)
        .Field("ThrowingLine", &WeaponController::_throwingLine)
        .Field("_switchSound", &WeaponController::_switchSound)
        .Method("HitStop", &WeaponController::HitStop);
}

TrickShotLineCustom* WeaponController::ThrowingLine() const { return _throwingLine.Get(); }

AbstractWeapon* WeaponController::Weapon() const { return _weapon.Get(); }
WeaponAnimationSystem* WeaponController::GetWeaponAnimationSystem() const { return _weaponAnimationSystem.Get(); }

bool WeaponController::IsShotPress(const InputAction::CallbackContext& context, World& world) {
    // Only a mouse press can be a pointer click. Other devices, and a press that carries no
    // device, count as shots.
    if (!context.device || context.device->GetKind() != DeviceKind::Mouse) return true;
    // The window tells the UI whether the camera holds the mouse; a free mouse is a pointer.
    const UISystem* ui = world.Get<UISystem>();
    // Without a UI system there is nothing to click on, so the press counts.
    return !ui || !ui->mouseIsPointer;
}

namespace {
// The first weapon under the holder whose objects are switched on. The level is still being
// created, so "active in the hierarchy" does not hold yet for anything below this object.
AbstractWeapon* PlacedWeapon(Transform& holder) {
    for (AbstractWeapon* w : holder.GetComponentsInChildren<AbstractWeapon>(true)) {
        bool on = w->Enabled();
        // Climbs from the weapon up to and including the holder and stops at the first object that
        // is switched off. What lies above the holder is not asked.
        for (const Transform* t = w->GetTransform(); on && t; t = t == &holder ? nullptr : t->Parent())
            on = t->GetGameObject()->ActiveSelf();
        if (on) return w;
    }
    return nullptr;
}
}  // namespace

void WeaponController::OnCreate() {
    _gameControls = &InputProvider::GameControls(GetWorld());
    EnableWeapon();
    if (Transform* holder = _weaponHolder.Get()) {
        if (AbstractWeapon* placed = PlacedWeapon(*holder)) SetupWeapon(placed);
    } else {
        Log::Warning("WeaponController on '{}': _weaponHolder is not set; weapons are held at the controller",
                     GetTransform()->Path());
    }
    if (Health* health = _health.Get()) {
        health->OnDeath.Add(this, &WeaponController::DisableWeapon);
        health->OnReset.Add(this, &WeaponController::EnableWeapon);
    } else {
        Log::Warning("WeaponController on '{}': _health is not set; the weapon stays usable after death",
                     GetTransform()->Path());
    }
}

void WeaponController::OnDestroy() {
    // The World's controls outlive the level: leave no handler behind.
    DisableWeapon();
    if (Health* health = _health.Get()) {
        health->OnDeath.Remove(this, &WeaponController::DisableWeapon);
        health->OnReset.Remove(this, &WeaponController::EnableWeapon);
    }
}

// A reset without a death before it (a heal to full) must not subscribe the handler twice.
void WeaponController::EnableWeapon() {
    // The flag keeps exactly one subscription; a second one would start the weapon twice per
    // press.
    if (_armed || !_gameControls) return;
    _gameControls->Player().Hit().OnPerformed.Add(this, &WeaponController::HitPressed);
    _armed = true;
}

void WeaponController::DisableWeapon() {
    if (!_armed || !_gameControls) return;
    _gameControls->Player().Hit().OnPerformed.Remove(this, &WeaponController::HitPressed);
    _armed = false;
}

void WeaponController::HitPressed(const InputAction::CallbackContext& context) {
    AbstractWeapon* weapon = Weapon();
    if (!weapon || !IsShotPress(context, GetWorld())) return;
    Log::Info("HitStarted");
    const WeaponAnimationSystem* animation = _weaponAnimationSystem.Get();
    // The state flips at once while the blend still runs, so a second press during the rise
    // already counts as aimed and fires immediately. The delayed start from the first press still
    // follows.
    if (animation && animation->IsAimOn()) {
        weapon->HitStart();
        StartHold();
    } else {
        StartRoutine(HitDelay(AimRiseDelay));
    }
}

void WeaponController::StartHold() {
    // At most one hold check runs at a time, otherwise each physics step would send HitHold twice.
    // The replaced check ends without sending its HitEnd.
    StopRoutine(_holdCheck);
    _holdCheck = {};
    _holdCheck = StartRoutine(HitHoldCheck());
}

Routine WeaponController::HitDelay(float delay) {
    co_await Wait(delay);
    co_await EndOfFrame();
    // Whatever is held now: a weapon change while the aim rose gets the shot.
    if (AbstractWeapon* weapon = Weapon()) {
        weapon->HitStart();
        StartHold();
    }
}

Routine WeaponController::HitHoldCheck() {
    for (;;) {
        const bool held = _gameControls && _gameControls->Player().Hit().IsInProgress();
        AbstractWeapon* weapon = Weapon();
        // If the button is released during the 0.4 s rise, the delayed start still sends HitStart,
        // and the first pass here finds nothing held and sends HitEnd without any HitHold.
        if (!held) {
            if (weapon) weapon->HitEnd();
            co_return;
        }
        if (weapon) weapon->HitHold();
        co_await NextFixedStep();
    }
}

void WeaponController::HitStop() {
    // Stopped first, so the check cannot send a second HitEnd when the button is released later.
    StopRoutine(_holdCheck);
    _holdCheck = {};
    if (AbstractWeapon* weapon = Weapon()) weapon->HitEnd();
}

void WeaponController::SetupWeapon(AbstractWeapon* weapon) {
    // Set before the event, because listeners ask Weapon() for the new instance. With null the
    // weapon is only dropped and no event is raised.
    _weapon = weapon;
    if (!weapon) return;
    // Both passes get their aim transform before the selection event, since the animation system
    // switches the pre-aim pass on in its handler.
    if (AimIK* aim = _preIkAim.Get()) aim->SetAimTransform(weapon->AimTransform());
    if (AimIK* aim = _postIkAim.Get()) aim->SetAimTransform(weapon->AimTransform());
    weapon->Setup(*this);
    OnWeaponSelected.Invoke();
}

void WeaponController::ChangeWeapon(AbstractWeapon* weapon) {
    if (AbstractWeapon* held = Weapon()) {
        // Raised while Weapon() still returns the old instance, so listeners can detach from it
        // before it is destroyed.
        OnWeaponClear.Invoke();
        Destroy(held->GetGameObject());
    }
    _weapon = nullptr;
    // Passing null is a way to empty the hands: the old weapon is gone and nothing is selected.
    if (!weapon) return;
    weapon->SetEnabled(true);
    GameObject* go = weapon->GetGameObject();
    go->SetActive(true);
    Transform* t = go->GetTransform();
    // The local position and rotation are reset below, so the weapon sits exactly on its parent;
    // its local scale is not touched.
    t->SetParent(_weaponHolder ? _weaponHolder.Get() : GetTransform(), false);
    t->SetLocalPosition(glm::vec3(0));
    t->SetLocalRotation(glm::quat(1, 0, 0, 0));
    SetupWeapon(weapon);
}

void WeaponController::CreateAndChangeWeapon(AbstractWeapon* weaponTemplate) {
    if (!weaponTemplate || !weaponTemplate->GetGameObject()) {
        Log::Error("WeaponController on '{}': CreateAndChangeWeapon was given no weapon template",
                   GetTransform()->Path());
        return;
    }
    AbstractWeapon* instance = Instantiate(*weaponTemplate, _weaponHolder ? _weaponHolder.Get() : GetTransform());
    // A failed copy returns before ChangeWeapon, so the player keeps the weapon already held.
    if (!instance) {
        Log::Error("WeaponController on '{}': the weapon template '{}' could not be copied", GetTransform()->Path(),
                   weaponTemplate->GetGameObject()->Name());
        return;
    }
    ChangeWeapon(instance);
    // The name is updated after OnWeaponSelected but before OnWeaponCreated, so only listeners of
    // the latter can rely on reading the new name.
    _selectedWeaponName = weaponTemplate->InventoryName();
    Inventory::SetSelectedWeapon(GetWorld(), _selectedWeaponName);
    if (FeedbackPlayer* sound = _switchSound.Get()) sound->Play();
    OnWeaponCreated.Invoke(weaponTemplate);
}
