#pragma once
// The one voice of a character's footsteps: Play (from the clip events of the walk) plays one
// of its clips on the sound source of its object, and then nothing for half a second, so the
// clips of a cross-fade or a fast run never pile up into a rattle.
#include <memory>
#include <vector>

#include "engine/core/Core.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

class StepAudioPlayer : public Engine::Behaviour {
    SANDBOX_REFLECT(StepAudioPlayer);

public:
    void Play();
    bool IsCooling() const { return _cooldown > 0.0f; }

    void OnCreate() override;
    void OnUpdate() override;

private:
    std::vector<std::shared_ptr<Engine::AudioClip>> _stepSound;
    Engine::Ref<Engine::AudioSource> _source;
    float _cooldown = 0.0f;
    glm::vec2 _pitch{1.0f, 1.0f};
    bool _warned = false;
};
