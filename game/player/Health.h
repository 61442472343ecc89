#pragma once
// The one hit-point component of the game: the player, bots and bosses carry it. Everything
// that hurts goes through ApplyDamage; listeners learn of damage, its source, death and reset.
#include "engine/core/Core.h"
#include "game/player/DamageSource.h"

class Health : public Engine::Behaviour {
    SANDBOX_REFLECT(Health);

public:
    int HP() const { return _hp; }
    int TotalHP() const { return _totalHP; }
    // The point of the body that others aim at and measure distance to.
    Engine::Transform* Center() const { return _center ? _center.Get() : GetTransform(); }
    bool IsDead() const { return _isDead; }
    bool IsInvul() const { return _isInvul; }
    bool isStunned = false;

    Engine::Event<> OnDamaged;
    Engine::Event<> OnDeath;
    Engine::Event<DamageSource> OnDamagedSource;
    Engine::Event<> OnReset;

    void ApplyDamage(int damage);
    void SetDamageSource(DamageSource source);
    void ResetHP();
    void Kill();
    void SetInvul(float seconds);
    void SetStunned(bool stunned) { isStunned = stunned; }

    void OnCreate() override;

protected:
    virtual void TakeDamageHandler();
    virtual void DeathHandler();

private:
    Engine::Routine InvulWindow(float seconds);

    int _hp = 100;
    int _totalHP = 100;
    Engine::Ref<Engine::Transform> _center;
    bool _isDead = false;
    bool _isInvul = false;
};
