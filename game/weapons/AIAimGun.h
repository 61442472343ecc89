#pragma once
// The boss's self-aiming gun. Each target it is given yields one shot: the aim rises over
// 0.4 s, one unspread ray leaves `_shotDelay` seconds after the target was set, the laser
// beam shows it, and then the aim lowers over 0.4 s and the target is let go. While a target
// is held (rising, aiming or lowering) a new one is ignored; the boss sets the next one.
#include "engine/core/Core.h"
#include "engine/fx/LaserBeam.h"
#include "engine/ik/AimIK.h"
#include "game/weapons/AbstractHitscan.h"

class AIAimGun : public AbstractHitscan {
    SANDBOX_REFLECT(AIAimGun);

public:
    static constexpr float AimTweenTime = 0.4f;
    static constexpr float LaserHoldTime = 0.2f;
    static constexpr float LaserFadeTime = 1.0f;

    Engine::Transform* Target() const { return _target.Get(); }
    bool HasTarget() const { return static_cast<bool>(_target); }
    float NextShotTime() const { return _nextShotTime; }
    Engine::AimIK* GetAimIK() const { return _aimIK.Get(); }
    Engine::LaserBeam* Laser() const { return _laser.Get(); }

    void SetTarget(Engine::Transform* target);
    void ClearTargetStart();
    void UpdateGun();

    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override;

private:
    Engine::Routine LaserOff();
    void TweenAimWeight(float to);

    Engine::Ref<Engine::AimIK> _aimIK;
    Engine::Ref<Engine::Transform> _target;
    float _shotDelay = 1.0f;
    float _nextShotTime = 0.0f;
    Engine::Ref<Engine::LaserBeam> _laser;
    Engine::RoutineHandle _laserOff;
};
