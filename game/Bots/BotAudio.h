#pragma once
// A bot's voice: a damage sound per hit and step sounds with a cooldown that runs down at twice
// the frame time (a walking bot steps every 0.5 s, a running one every 0.25 s).
#include <memory>
#include <vector>

#include "engine/core/Core.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace Bots {

class BotHealth;

class BotAudio : public Engine::Behaviour {
    SANDBOX_REFLECT(BotAudio);

public:
    void PlayDamageClip();
    void PlayStepClip(float cooldown);
    float StepCooldown() const { return _stepCooldown; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    std::vector<std::shared_ptr<Engine::AudioClip>> _damageClips;
    std::vector<std::shared_ptr<Engine::AudioClip>> _stepClips;
    Engine::Ref<BotHealth> _health;
    Engine::Ref<Engine::AudioSource> _source;
    float _stepCooldown = 0.0f;
    Engine::SubscriptionId _damagedSubscription = 0;
};

}  // namespace Bots
