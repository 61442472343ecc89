#pragma once
// Owns the weapon the player holds: turns the "Hit" action into HitStart / HitHold / HitEnd,
// swaps weapons (a new instance from a template, the old one destroyed), points the two
// aiming IK passes at the new weapon's muzzle and tells the game about changes. Everything
// that changes the player's weapon goes through CreateAndChangeWeapon.
//
// A press while the aim is down starts the weapon 0.4 s later, at the end of that frame, as
// the aim finishes rising; that delayed start is never cancelled (a later press or a weapon
// change does not stop it: it fires on whatever is held then). From HitStart on, a hold check
// runs once per physics step: HitHold while "Hit" is still in progress, then one HitEnd.
//
// The press handler is subscribed at creation, the weapon animation's raise-on-hit handler at
// its first frame, so on a fresh level this controller sees a press with the aim still down.
// Death unsubscribes it and a reset subscribes it again, after the animation's handler: from
// then on a press that raises the aim also starts the weapon at once.
//   {"type": "WeaponController", "_weaponHolder": {"ref": "..."}, "_preIkAim": {"ref": "..."},
//    "_postIkAim": {"ref": "..."}, "_health": {"ref": "Character"},
//    "WeaponAnimationSystem": {"ref": "Character"}, "ThrowingOrigin": {"ref": "..."},
//    "_switchSound": {"ref": ".../WeaponSwitch"}}
#include <string>

#include "engine/core/Core.h"
#include "engine/input/InputAction.h"

namespace Engine {
class AimIK;
class FeedbackPlayer;
}  // namespace Engine
class AbstractWeapon;
class GameControls;
class Health;
class TrickShotLineCustom;
class WeaponAnimationSystem;

class WeaponController : public Engine::Behaviour {
    SANDBOX_REFLECT(WeaponController);

public:
    // How long a press made with the aim down waits for the aim to rise.
    static constexpr float AimRiseDelay = 0.4f;

    // The held instance, or null.
    AbstractWeapon* Weapon() const;
    WeaponAnimationSystem* GetWeaponAnimationSystem() const;
    Engine::Transform* ThrowingOrigin() const { return _throwingOrigin.Get(); }
    // The trajectory preview comes with the throwing weapons; none until then.
    TrickShotLineCustom* ThrowingLine() const;
    Engine::Transform* WeaponHolder() const { return _weaponHolder.Get(); }

    // Raised with the template (not the new instance) at the end of CreateAndChangeWeapon.
    Engine::Event<AbstractWeapon*> OnWeaponCreated;
    // After the new weapon's Setup.
    Engine::Event<> OnWeaponSelected;
    // Before the old instance is destroyed.
    Engine::Event<> OnWeaponClear;

    void SetupWeapon(AbstractWeapon* weapon);
    void ChangeWeapon(AbstractWeapon* weapon);
    // `weaponTemplate` is a template's root object carrying an AbstractWeapon.
    void CreateAndChangeWeapon(AbstractWeapon* weaponTemplate);
    void HitStop();

    // The inventory name of the weapon created last by this controller (the level's
    // Inventory::SelectedWeapon follows every creation, whichever controller made it).
    const std::string& SelectedWeaponName() const { return _selectedWeaponName; }

    // Whether the hit input reaches this controller (off from the player's death to its reset).
    bool IsArmed() const { return _armed; }

    // A mouse click while the mouse is the player's pointer (freed with Escape, or over the
    // HUD) takes the mouse back or presses a button: it is no shot. Shared with the weapon
    // animation, which must not raise the aim for it either.
    static bool IsShotPress(const Engine::InputAction::CallbackContext& context, Engine::World& world);

    void OnCreate() override;
    void OnDestroy() override;

private:
    void HitPressed(const Engine::InputAction::CallbackContext& context);
    void EnableWeapon();
    void DisableWeapon();
    void StartHold();
    Engine::Routine HitDelay(float delay);
    Engine::Routine HitHoldCheck();

    Engine::Ref<Engine::Transform> _weaponHolder;
    Engine::Ref<Engine::AimIK> _preIkAim;
    Engine::Ref<Engine::AimIK> _postIkAim;
    Engine::Ref<Health> _health;
    Engine::Ref<WeaponAnimationSystem> _weaponAnimationSystem;
    Engine::Ref<Engine::Transform> _throwingOrigin;
    Engine::Ref<TrickShotLineCustom> _throwingLine;
    // Plays the weapon-switch sound (until the game's central audio player exists).
    Engine::Ref<Engine::FeedbackPlayer> _switchSound;

    Engine::Ref<AbstractWeapon> _weapon;
    GameControls* _gameControls = nullptr;
    Engine::RoutineHandle _holdCheck;
    std::string _selectedWeaponName;
    bool _armed = false;
};
