#pragma once
// The data of one of the character's older close-range tools: its damage and the clips of its
// dig and hit actions. The character's current tool holds one; the skin plays its clips.
//   {"Damage": 10, "DigClip": {"clip": {"asset": "clips/humanoid/dig.anim"}, "fadeDuration": 0.2},
//    "HitClip": {"clip": {"asset": "clips/humanoid/hit.anim"}}}
#include "engine/anim/ClipTransition.h"
#include "engine/core/Core.h"

class WeaponForOldController : public Engine::Behaviour {
    SANDBOX_REFLECT(WeaponForOldController);

public:
    int Damage() const { return _damage; }
    const Engine::ClipTransition& DigClip() const { return _digClip; }
    const Engine::ClipTransition& HitClip() const { return _hitClip; }

private:
    int _damage = 0;
    Engine::ClipTransition _digClip;
    Engine::ClipTransition _hitClip;
};
