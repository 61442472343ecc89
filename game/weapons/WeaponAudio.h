#pragma once
// A weapon's shot sound: every shot plays the clip once on the source, over earlier shots.
//   {"type": "WeaponAudio", "_shootClip": {"asset": "sounds/gunshot.wav"}, "_source": {"ref": "Sound"}}
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Core.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine
class AbstractWeapon;

class WeaponAudio : public Engine::Behaviour {
    SANDBOX_REFLECT(WeaponAudio);

public:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Shot(glm::vec3 position, glm::quat rotation);

    std::shared_ptr<Engine::AudioClip> _shootClip;
    Engine::Ref<Engine::AudioSource> _source;
    Engine::Ref<AbstractWeapon> _weapon;
};
