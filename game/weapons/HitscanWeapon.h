#pragma once
// The one-ray gun: pistols and rifles. The first press fires at once, holding fires every
// `_shotDelay` seconds (tested once per physics step), and presses faster than that are
// ignored.
#include "game/weapons/AbstractHitscan.h"

class HitscanWeapon : public AbstractHitscan {
    SANDBOX_REFLECT(HitscanWeapon);

public:
    // A delay below this (zero, negative, a typo) is refused: it would fire every step.

    float Spread() const { return _spread; }
    float ShotDelay() const { return _shotDelay; }

    void HitStart() override;
    void HitHold() override;
    void OnCreate() override;

private:
    void TryShoot();

    float _spread = 0.0f;
    float _shotDelay = 0.3f;
    float _shotTime = 0.0f;
};
