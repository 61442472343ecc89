/*
 * Runs a timed aim, shot and release on top of the hitscan base. SetTarget raises the weight of
 * the aim IK and starts the shot timer; UpdateGun, called each late update, solves the aim and
 * fires when the timer is due. The shot starts the LaserOff routine, which calls ClearTargetStart
 * to lower the aim. A held `_target` is the busy flag throughout: it blocks SetTarget and keeps
 * UpdateGun working until the aim is down.
 */
#include "game/weapons/AIAimGun.h"

#include "engine/core/SettingCheck.h"
#include "engine/fx/LaserBeam.h"
#include "engine/ik/AimIK.h"
#include "engine/tween/Tweens.h"

using namespace Engine;

SANDBOX_DESCRIBE(AIAimGun) {
    t.Base<AbstractHitscan>()
        .Field("_aimIK", &AIAimGun::_aimIK)
        .Field("_shotDelay", &AIAimGun::_shotDelay)
        .Field("_laser", &AIAimGun::_laser)
        .Method("SetTarget", &AIAimGun::SetTarget)
        .Method("ClearTargetStart", &AIAimGun::ClearTargetStart)
        .Method("UpdateGun", &AIAimGun::UpdateGun);
}

void AIAimGun::OnCreate() {
    AbstractHitscan::OnCreate();
    const std::string where = SettingWhere(*this);
    CheckShotDelay(_shotDelay);
    if (!_laser) Log::Warning("{}: field _laser: no laser beam; the gun shoots without it", where);
}

void AIAimGun::OnStart() {
    AbstractHitscan::OnStart();
    // The gun solves its aim itself, after the body's pose is final for the frame; a second,
    // automatic solve would turn the chain twice.
    if (AimIK* ik = _aimIK.Get()) ik->SetUpdateAutomatically(false);
}

void AIAimGun::OnLateUpdate() { UpdateGun(); }

void AIAimGun::TweenAimWeight(float to) {
    AimIK* ik = _aimIK.Get();
    Tweens* tweens = GetWorld().Get<Tweens>();
    if (!ik || !tweens) return;
    Tween tween = tweens->To(
        ik, [ik] { return ik->Weight(); }, [ik](float w) { ik->SetWeight(w); }, to, AimTweenTime);
    if (to > 0.0f) return;
    // Only a lowering gets this far, and its end lets the target go. The Ref keeps the callback
    // from touching a gun destroyed during the tween.
    Ref<AIAimGun> self(this);
    tween.OnComplete([self] {
        if (AIAimGun* gun = self.Get()) gun->_target = nullptr;
    });
}

void AIAimGun::SetTarget(Transform* target) {
    if (_target) return;
    _target = target;
    if (AimIK* ik = _aimIK.Get()) ik->SetTarget(target);
    TweenAimWeight(1.0f);
    _nextShotTime = GetClock().GetTime() + _shotDelay;
}

void AIAimGun::ClearTargetStart() {
    // Pushes the timer on so the gun does not fire again while it lowers. With a delay of 1 s and
    // a shot at 10.0, LaserOff gets here at 10.2 and sets 11.2, and the target is gone at 10.6.
    _nextShotTime = GetClock().GetTime() + _shotDelay;
    // Without an aim to lower there is nothing to wait for.
    if (!_aimIK || !GetWorld().Get<Tweens>()) {
        _target = nullptr;
        return;
    }
    TweenAimWeight(0.0f);
}

void AIAimGun::UpdateGun() {
    if (!_target) return;
    // Solved before the timer is checked, so a shot due this frame leaves from the aimed pose.
    if (AimIK* ik = _aimIK.Get()) ik->Solve();
    const float now = GetClock().GetTime();
    if (now <= _nextShotTime) return;
    _nextShotTime = now + _shotDelay;
    Log::Debug("AIAimGun shoot");
    Shoot(0.0f);
    if (LaserBeam* laser = _laser.Get()) {
        const Transform* aim = AimTransform();
        const glm::vec3 origin = aim->Position();
        laser->GetTransform()->SetPositionAndRotation(origin, Math::LookRotation(aim->Forward()));
        // The beam ends where the ray did, so it never shines through what it hit.
        laser->length = glm::length(LastRayEnd() - origin);
        GameObject* go = laser->GetGameObject();
        // A beam still fading from the last shot is already active, so activating it would start
        // nothing; it is restarted instead.
        if (go->ActiveSelf()) laser->Restart();
        else go->SetActive(true);
    }
    // The target is free 0.4 s into a fade of 1 s, so a new shot can come while the old routine
    // waits. Left running, it would switch off the new beam.
    if (_laserOff) StopRoutine(_laserOff);
    _laserOff = StartRoutine(LaserOff());
}

Routine AIAimGun::LaserOff() {
    co_await Wait(LaserHoldTime);
    if (LaserBeam* laser = _laser.Get()) laser->FadeOut();
    ClearTargetStart();
    co_await Wait(LaserFadeTime);
    if (LaserBeam* laser = _laser.Get()) laser->GetGameObject()->SetActive(false);
}
