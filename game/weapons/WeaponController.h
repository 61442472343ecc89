#pragma once
// Owns the weapon the player holds: turns the "Hit" action into HitStart / HitHold / HitEnd,
// swaps weapons (a new instance from a template, the old one destroyed), points the two
// aiming IK passes at the new weapon's muzzle and tells the game about changes. Everything
// that changes the player's weapon goes through CreateAndChangeWeapon.
#include "engine/core/Core.h"

namespace Engine {
class AimIK;
}
class AbstractWeapon;
class Health;
class TrickShotLineCustom;
class WeaponAnimationSystem;

class WeaponController : public Engine::Behaviour {
    SANDBOX_REFLECT(WeaponController);

public:
    // The held instance, or null.
    AbstractWeapon* Weapon() const;
    WeaponAnimationSystem* GetWeaponAnimationSystem() const;
    Engine::Transform* ThrowingOrigin() const;
    TrickShotLineCustom* ThrowingLine() const;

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
};
