/*
 * Keeps the hit points and reports their changes as events. Damage and Kill both pass through
 * ApplyDamage, which picks the damage or death handler by what is left.
 */
#include "game/player/Health.h"

#include <climits>

SANDBOX_DESCRIBE(Health) {
    t.Field("HP", &Health::_hp)
        .Field("Center", &Health::_center)
        .Field("IsStunned", &Health::isStunned)
        .Method("ApplyDamage", &Health::ApplyDamage)
        .Method("SetDamageSource", &Health::SetDamageSource)
        .Method("ResetHP", &Health::ResetHP)
        .Method("Kill", &Health::Kill)
        .Method("SetInvul", &Health::SetInvul)
        .Method("SetStunned", &Health::SetStunned);
}

void Health::OnCreate() { _totalHP = _hp; }

void Health::ApplyDamage(int damage) {
    // This stops Kill() as well, since it is only a very large hit.
    if (_isInvul) return;
    // Saturate instead of wrapping: Kill() deals INT_MAX to bodies that may already be negative.
    const long long next = static_cast<long long>(_hp) - damage;
    // From -5, a hit of INT_MAX would give -2147483652, so the value stops at INT_MIN.
    _hp = next < INT_MIN ? INT_MIN : (next > INT_MAX ? INT_MAX : static_cast<int>(next));
    if (_hp <= 0) DeathHandler();
    else TakeDamageHandler();
}

void Health::TakeDamageHandler() { OnDamaged.Invoke(); }

void Health::DeathHandler() {
    // Hits on a dead body end here, so OnDeath is raised once until ResetHP clears the mark.
    if (_isDead) return;
    // Listeners still see the body alive; the mark follows them.
    OnDeath.Invoke();
    _isDead = true;
}

void Health::SetDamageSource(DamageSource source) { OnDamagedSource.Invoke(source); }

void Health::ResetHP() {
    // Mark and points are restored before the event, so listeners see a living body.
    _isDead = false;
    _hp = _totalHP;
    OnReset.Invoke();
}

void Health::Kill() { ApplyDamage(INT_MAX); }

void Health::SetInvul(float seconds) { StartRoutine(InvulWindow(seconds)); }

Engine::Routine Health::InvulWindow(float seconds) {
    _isInvul = true;
    co_await Engine::Wait(seconds);
    _isInvul = false;
}
