/*
 * Binds the content keys for damage and clips to the private fields.
 */
#include "game/weapons/WeaponForOldController.h"

SANDBOX_DESCRIBE(WeaponForOldController) {
    t.Field("Damage", &WeaponForOldController::_damage)
        .Field("DigClip", &WeaponForOldController::_digClip)
        .Field("HitClip", &WeaponForOldController::_hitClip);
}
