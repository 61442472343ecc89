#pragma once
// The tool gun's sounds: a start and an impact played over its channel, and the beam's loop.
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace Effects {

struct SToolGun {
    SANDBOX_REFLECT(SToolGun);

public:
    void PlayStartShoot() const;
    // Every frame while the beam is held: starts the loop only when it is not sounding, so it
    // never restarts and picks up again if it ever ended.
    void PlayLoop() const;
    void StopLoop() const;
    void PlayImpact() const;

private:
    Engine::Ref<Engine::AudioSource> _source;
    Engine::Ref<Engine::AudioSource> _loopSource;
    std::shared_ptr<Engine::AudioClip> _startShoot;
    std::shared_ptr<Engine::AudioClip> _impact;
};

}  // namespace Effects
