#pragma once
// Turns collision impulses on its body into damage: a hard knock hurts, a soft one only plays
// the impact feedback.
#include "engine/core/Core.h"
#include "engine/fx/FeedbackPlayer.h"
#include "game/player/Health.h"

class ImpulseDamageReceiver : public Engine::Behaviour {
    SANDBOX_REFLECT(ImpulseDamageReceiver);

public:
    void OnCollisionEnter(const Engine::Collision& collision) override;

private:
    Engine::Ref<Health> _helath;
    float _minImpulse = 100.0f;
    float _damageScaler = 0.1f;
    float _impactPlayerMult = 0.01f;
    Engine::Ref<Engine::FeedbackPlayer> _onHitPlayer;
};
