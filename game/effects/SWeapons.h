#pragma once
// The weapon-switch sounds, played over their channel without stopping what it plays. The
// tool gun's own switch clip is kept in content; nothing plays it yet.
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace Effects {

struct SWeapons {
    SANDBOX_REFLECT(SWeapons);

public:
    void PlaySwitchWeaponSimple() const;

private:
    Engine::Ref<Engine::AudioSource> _source;
    std::shared_ptr<Engine::AudioClip> _switchWeaponSimple;
    std::shared_ptr<Engine::AudioClip> _switchWeaponToolgun;
};

}  // namespace Effects
