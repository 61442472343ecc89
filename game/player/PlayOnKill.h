/*
 * Declares a behaviour that links a health's death to a feedback player; either reference may be
 * left unset.
 */
#pragma once
#include "engine/core/Core.h"
#include "engine/fx/FeedbackPlayer.h"
#include "game/player/Health.h"

// Plays a feedback when its health dies.
class PlayOnKill : public Engine::Behaviour {
    SANDBOX_REFLECT(PlayOnKill);

public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Play();
    Engine::Ref<Health> _health;
    Engine::Ref<Engine::FeedbackPlayer> _player;
};
