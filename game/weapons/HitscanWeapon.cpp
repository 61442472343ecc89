/*
 * Sends a press and a hold through the same timed check, TryShoot, which passes one spread to
 * Shoot. OnCreate checks both settings, which TryShoot then uses as they are.
 */
#include "game/weapons/HitscanWeapon.h"

#include "engine/core/SettingCheck.h"

using namespace Engine;

SANDBOX_DESCRIBE(HitscanWeapon) {
    t.Base<AbstractHitscan>()
        .Field("_spread", &HitscanWeapon::_spread)
        .Field("_shotDelay", &HitscanWeapon::_shotDelay)
        .Method("HitStart", &HitscanWeapon::HitStart);
}

void HitscanWeapon::OnCreate() {
    AbstractHitscan::OnCreate();
    CheckShotDelay(_shotDelay);
    // Only NaN and the infinities are replaced; a negative spread passes unchanged.
    if (!std::isfinite(_spread)) {
        Log::Warning("{}: field _spread must be a number of degrees, got {}; using 0", SettingWhere(*this), _spread);
        _spread = 0.0f;
    }
}

void HitscanWeapon::HitStart() { TryShoot(); }
void HitscanWeapon::HitHold() { TryShoot(); }

void HitscanWeapon::TryShoot() {
    const float now = GetClock().GetTime();
    // Strictly later is required: with a delay of 0.3, a shot at 1.0 blocks every attempt up to
    // and including 1.3.
    if (now <= _shotTime) return;
    _shotTime = now + _shotDelay;
    Shoot(_spread);
}
