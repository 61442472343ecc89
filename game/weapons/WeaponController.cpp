#include "game/weapons/WeaponController.h"

#include "game/weapons/AbstractWeapon.h"

// First cut: the surface only; the controller's work lands with the weapon animation.
SANDBOX_DESCRIBE(WeaponController) {}

AbstractWeapon* WeaponController::Weapon() const { return nullptr; }
WeaponAnimationSystem* WeaponController::GetWeaponAnimationSystem() const { return nullptr; }
Engine::Transform* WeaponController::ThrowingOrigin() const { return nullptr; }
TrickShotLineCustom* WeaponController::ThrowingLine() const { return nullptr; }
void WeaponController::SetupWeapon(AbstractWeapon*) {}
void WeaponController::ChangeWeapon(AbstractWeapon*) {}
void WeaponController::CreateAndChangeWeapon(AbstractWeapon*) {}
void WeaponController::HitStop() {}
