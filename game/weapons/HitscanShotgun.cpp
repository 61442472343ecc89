/*
 * Feeds both the press and the hold of the trigger into one rate-limited attempt, TryShoot, which
 * hands the spread and the number of rays to ShootFragments. OnCreate brings the settings into
 * range, and TryShoot uses them without testing them again.
 */
#include "game/weapons/HitscanShotgun.h"

#include <algorithm>

#include "engine/core/SettingCheck.h"

using namespace Engine;

SANDBOX_DESCRIBE(HitscanShotgun) {
    t.Base<AbstractHitscan>()
        .Field("_spread", &HitscanShotgun::_spread)
        .Field("_fragments", &HitscanShotgun::_fragments)
        .Field("_shotDelay", &HitscanShotgun::_shotDelay)
        .Method("HitStart", &HitscanShotgun::HitStart);
}

void HitscanShotgun::OnCreate() {
    AbstractHitscan::OnCreate();
    const std::string where = SettingWhere(*this);
    CheckShotDelay(_shotDelay);
    if (_fragments < 0 || _fragments > MaxFragments) {
        // The nearer bound is taken, so -3 becomes 0 and 100 becomes 64; kept apart so that the
        // warning can still show the bad value.
        const int fixed = std::clamp(_fragments, 0, MaxFragments);
        Log::Warning("{}: field _fragments must be from 0 to {}, got {}; using {}", where, MaxFragments, _fragments,
                     fixed);
        _fragments = fixed;
    }
    if (!std::isfinite(_spread)) {
        Log::Warning("{}: field _spread must be a number of degrees, got {}; using 0.2", where, _spread);
        _spread = 0.2f;
    }
}

void HitscanShotgun::HitStart() { TryShoot(); }
void HitscanShotgun::HitHold() { TryShoot(); }

void HitscanShotgun::TryShoot() {
    const float now = GetClock().GetTime();
    if (now <= _shotTime) return;
    // Set before shooting and shared by press and hold: after a shot at 2.0 with a delay of 0.8,
    // nothing fires until the clock is past 2.8.
    _shotTime = now + _shotDelay;
    ShootFragments(_spread, _fragments);
}
