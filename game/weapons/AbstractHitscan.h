#pragma once
// Weapons that hit at once along a ray from the muzzle. Shoot casts one ray, ShootFragments
// several; each ray that hits damages the Health it reaches, flinches the hit character and
// pushes the hit body at the hit point. The muzzle feedback (flash, sound) is moved out of the
// weapon at the first frame so a flash that outlasts the shot is not dragged along by recoil,
// and it goes with the weapon when the weapon is destroyed.
#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/fx/FeedbackPlayer.h"
#include "game/player/DamageSource.h"
#include "game/weapons/AbstractWeapon.h"

class AbstractHitscan : public AbstractWeapon {
    SANDBOX_REFLECT(AbstractHitscan);

public:
    // The least time between two shots; a template asking for less gets this, with a warning.
    static constexpr float MinShotDelay = 0.05f;

    // Rays reach this far; a miss is drawn to MissLength so line effects always have an end.
    static constexpr float MaxDistance = 200.0f;
    static constexpr float MissLength = 100.0f;
    // The share of the impulse that goes into the hit character's flinch.
    static constexpr float HitReactionShare = 0.2f;

    int Damage() const { return _damage; }
    float Impulse() const { return _impulse; }
    DamageSource Source() const { return _source; }
    Engine::FeedbackPlayer* ShootFeedback() const;
    // A weapon in a bot's hands fires for show: the muzzle feedback and OnShoot, no rays. The bot
    // decides its hits with its own line to the target, and the gun's forward is not its aim.
    bool MuzzleOnly() const { return _muzzleOnly; }
    void SetMuzzleOnly(bool value) { _muzzleOnly = value; }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

protected:
    // Keeps `shotDelay` (the "_shotDelay" field of a derived weapon) at MinShotDelay or more.
    void CheckShotDelay(float& shotDelay) const;
    void Shoot(float spread);
    void ShootFragments(float spread, int fragments);
    // Run when the weapon is destroyed.
    virtual void DestroyHandler();
    // Where the last ray of the last shot ended (the hit point, or the end of a miss).
    const glm::vec3& LastRayEnd() const { return _lastRayEnd; }

    int _damage = 10;
    float _impulse = 5.0f;
    DamageSource _source = DamageSource::Player;

private:
    // Plays the muzzle feedback and raises OnShoot; returns the muzzle position.
    glm::vec3 MuzzleShot();
    glm::vec3 SpreadDirection(const glm::vec3& forward, float spread);
    void CastRay(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& missDirection);

    Engine::Ref<Engine::FeedbackPlayer> _onShootFeedback;
    glm::vec3 _lastRayEnd{0.0f};
    bool _muzzleOnly = false;
};
