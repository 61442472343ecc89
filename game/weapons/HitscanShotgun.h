#pragma once
// The many-ray gun: every shot sends `_fragments` rays, each spread on its own and each
// damaging on its own, so a Health hit by three fragments loses three times the damage.
// Rate limit as the one-ray gun's.
#include "game/weapons/AbstractHitscan.h"

class HitscanShotgun : public AbstractHitscan {
    SANDBOX_REFLECT(HitscanShotgun);

public:
    // More would be a typo, and every fragment costs a ray and a line.
    static constexpr int MaxFragments = 64;

    float Spread() const { return _spread; }
    int Fragments() const { return _fragments; }
    float ShotDelay() const { return _shotDelay; }

    void HitStart() override;
    void HitHold() override;
    void OnCreate() override;

private:
    void TryShoot();

    float _spread = 0.2f;
    int _fragments = 5;
    float _shotDelay = 0.8f;
    float _shotTime = 0.0f;
};
