/*
 * Answers each collision with feedback scaled by the strength of the impulse, and with damage to
 * the linked health once the impulse passes a threshold.
 */
#include "game/player/ImpulseDamageReceiver.h"

#include <algorithm>

#include "engine/physics/Collision.h"

using namespace Engine;

SANDBOX_DESCRIBE(ImpulseDamageReceiver) {
    t.Field("_helath", &ImpulseDamageReceiver::_helath)
        .Field("_minImpulse", &ImpulseDamageReceiver::_minImpulse)
        .Field("_damageScaler", &ImpulseDamageReceiver::_damageScaler)
        .Field("impactPlayerMult", &ImpulseDamageReceiver::_impactPlayerMult)
        .Field("_onHitPlayer", &ImpulseDamageReceiver::_onHitPlayer);
}

void ImpulseDamageReceiver::OnCollisionEnter(const Collision& collision) {
    // With the default settings an impulse of 155 plays at 1.5, capped from 1.55, and deals 15
    // damage, the fraction being cut off.
    const float m = glm::length(collision.impulse);
    if (_onHitPlayer) _onHitPlayer->Play(GetTransform()->Position(), std::min(m * _impactPlayerMult, 1.5f));
    // Strictly above the threshold: an impulse of exactly _minImpulse deals nothing.
    if (m > _minImpulse && _helath) _helath->ApplyDamage(static_cast<int>(m * _damageScaler));
}
