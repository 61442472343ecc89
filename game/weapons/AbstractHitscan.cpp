/*
 * Shared firing path of the weapons that hit at once. A shot goes through MuzzleShot, which raises
 * OnShoot and plays the feedback, and then, unless the weapon is muzzle-only, through CastRay once
 * per ray. CastRay records where the ray ended, tells the listeners and then applies damage,
 * flinch and push. Listeners run in the middle of this and may turn the weapon, so the muzzle
 * position is taken once per shot while the aim direction is read again where it is needed.
 */
#include "game/weapons/AbstractHitscan.h"

#include "engine/anim/Humanoid.h"
#include "engine/core/SettingCheck.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/ik/HitReaction.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Health.h"

using namespace Engine;

SANDBOX_DESCRIBE(AbstractHitscan) {
    t.Base<AbstractWeapon>()
        .Field("_damage", &AbstractHitscan::_damage)
        .Field("_impulse", &AbstractHitscan::_impulse)
        .Field("_onShootFeedback", &AbstractHitscan::_onShootFeedback)
        .Field("_source", &AbstractHitscan::_source);
}

void AbstractHitscan::CheckShotDelay(float& shotDelay) const {
    // A NaN fails this comparison too, and so also ends up at the minimum.
    if (shotDelay >= MinShotDelay) return;
    Log::Warning("{}: field _shotDelay must be at least {} s, got {}; using {}", SettingWhere(*this), MinShotDelay,
                 shotDelay, MinShotDelay);
    shotDelay = MinShotDelay;
}

FeedbackPlayer* AbstractHitscan::ShootFeedback() const { return _onShootFeedback.Get(); }

void AbstractHitscan::OnCreate() {
    const std::string where = SettingWhere(*this);
    if (AimTransform() == GetTransform())
        Log::Warning("{}: field AimTransform: the weapon has no muzzle; its rays start at the weapon itself", where);
    if (!_onShootFeedback)
        Log::Warning("{}: field _onShootFeedback: no muzzle feedback; the weapon shoots without flash or sound", where);
    if (_impulse < 0.0f || !std::isfinite(_impulse)) {
        Log::Warning("{}: field _impulse must be 0 or more, got {}; using 0", where, _impulse);
        _impulse = 0.0f;
    }
}

void AbstractHitscan::OnStart() {
    // Kept by the world from here on: the weapon's own hierarchy moves with every recoil.
    if (FeedbackPlayer* f = _onShootFeedback.Get())
        if (f->GetGameObject() != GetGameObject()) f->GetTransform()->SetParent(nullptr, true);
}

void AbstractHitscan::OnDestroy() { DestroyHandler(); }

void AbstractHitscan::DestroyHandler() {
    FeedbackPlayer* f = _onShootFeedback.Get();
    // OnStart took the feedback out of the weapon's hierarchy, so it would stay behind unless
    // destroyed here. Feedback on the weapon's own object goes with that object.
    if (f && f->GetGameObject() != GetGameObject()) Destroy(f->GetGameObject());
}

glm::vec3 AbstractHitscan::MuzzleShot() {
    const Transform* aim = AimTransform();
    const glm::vec3 origin = aim->Position();
    const glm::quat rotation = aim->Rotation();
    OnShoot.Invoke(origin, rotation);
    if (FeedbackPlayer* f = _onShootFeedback.Get()) {
        // Once detached, the feedback no longer follows the muzzle and has to be placed anew for
        // each shot.
        f->GetTransform()->SetPositionAndRotation(origin, rotation);
        f->Play(origin);
    }
    return origin;
}

glm::vec3 AbstractHitscan::SpreadDirection(const glm::vec3& forward, float spread) {
    // Each axis gets its own angle: a spread of 2 draws three values between -2 and 2, and the
    // forward vector is turned by all three.
    Random& random = GetRandom();
    const float x = random.Range(-spread, spread);
    const float y = random.Range(-spread, spread);
    const float z = random.Range(-spread, spread);
    return Math::Euler(x, y, z) * forward;
}

void AbstractHitscan::Shoot(float spread) {
    const glm::vec3 origin = MuzzleShot();
    // LastRayEnd keeps its old value in this case, since no ray is cast.
    if (_muzzleOnly) return;
    const glm::vec3 forward = AimTransform()->Forward();
    // Exactly 0 keeps the aim untouched: a sniper's shot lands where the crosshair is.
    const glm::vec3 direction = spread == 0.0f ? forward : SpreadDirection(forward, spread);
    // A miss is drawn along the plain forward, without the spread; each fragment below is drawn
    // along its own direction instead.
    CastRay(origin, direction, forward);
}

void AbstractHitscan::ShootFragments(float spread, int fragments) {
    const glm::vec3 origin = MuzzleShot();
    if (_muzzleOnly) return;
    for (int i = 0; i < fragments; ++i) {
        const glm::vec3 direction = SpreadDirection(AimTransform()->Forward(), spread);
        CastRay(origin, direction, direction);
    }
}

void AbstractHitscan::CastRay(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& missDirection) {
    RaycastHit hit;
    if (!Physics(GetWorld()).Raycast(origin, direction, hit, MaxDistance, _layerMask)) {
        // The ray has searched 200 units, but the end reported for a miss lies 100 units out.
        _lastRayEnd = origin + missDirection * MissLength;
        OnProjectileCasted.Invoke(origin, _lastRayEnd);
        return;
    }
    _lastRayEnd = hit.point;
    // Raised for hits and misses alike, while OnHit follows only for a hit. The end point is
    // stored before either runs.
    OnProjectileCasted.Invoke(origin, hit.point);
    OnHit.Invoke(hit);
    // Destroys are deferred to the end of the frame, so the shape outlives the listeners above
    // and a death announced by ApplyDamage.
    Collider* shape = hit.collider;
    if (!shape) return;
    if (Health* health = shape->GetComponentInParent<Health>()) {
        health->ApplyDamage(_damage);
        health->SetDamageSource(_source);
    }
    // The aim is read again: a listener may have kicked the weapon (recoil) in the meantime.
    const glm::vec3 push = AimTransform()->Forward() * _impulse;
    // With the default impulse of 5 the flinch gets 5 * 0.2 = 1, while a rigidbody gets the full
    // 5. A character can receive both.
    if (HitReaction* reaction = shape->GetComponentInParent<HitReaction>())
        reaction->Hit(*shape, push * HitReactionShare, hit.point);
    if (Rigidbody* body = hit.rigidbody) body->AddForceAtPosition(push, hit.point, ForceMode::Impulse);
}
