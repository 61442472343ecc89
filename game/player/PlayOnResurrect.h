#pragma once
#include "engine/core/Core.h"
#include "engine/fx/FeedbackPlayer.h"
#include "game/player/Health.h"

// Plays a feedback when its health is restored.
class PlayOnResurrect : public Engine::Behaviour {
    SANDBOX_REFLECT(PlayOnResurrect);

public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Play();
    Engine::Ref<Health> _health;
    Engine::Ref<Engine::FeedbackPlayer> _player;
};
