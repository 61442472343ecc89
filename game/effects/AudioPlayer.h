#pragma once
// The one player of the background music and of interface-level sounds: the playlist, a
// general effects channel, and the tool gun's, weapon switching's and prop creation's sound
// sets, which game code reaches through the World's current player (the last one created).
// Sounds that belong to a place in the world (bots, steps, shots) stay with their own sources.
#include <memory>

#include "engine/core/Core.h"
#include "game/effects/MusicLoop.h"
#include "game/effects/SProps.h"
#include "game/effects/SToolGun.h"
#include "game/effects/SWeapons.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace Effects {

class AudioPlayer : public Engine::Behaviour {
    SANDBOX_REFLECT(AudioPlayer);

public:
    // The World's current player; null when the level has none.
    static AudioPlayer* Instance(Engine::World& world);

    void PlaySFX(const std::shared_ptr<Engine::AudioClip>& clip);
    const SToolGun& GetToolGun() const { return _toolGun; }
    const SWeapons& GetWeapons() const { return _weapons; }
    const SProps& GetProps() const { return _props; }
    const MusicLoop& GetMusicLoop() const { return _musicLoop; }

    // The sets' sounds by name, for scene events.
    void PlayStartShoot() { _toolGun.PlayStartShoot(); }
    void PlayImpact() { _toolGun.PlayImpact(); }
    void PlaySwitchWeaponSimple() { _weapons.PlaySwitchWeaponSimple(); }
    void PlayCreateProp() { _props.PlayCreateProp(); }

    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Ref<Engine::AudioSource> _musicSource;
    Engine::Ref<Engine::AudioSource> _sfxSource;
    MusicLoop _musicLoop;
    SToolGun _toolGun;
    SWeapons _weapons;
    SProps _props;
    bool _warnedNoMusic = false;
};

}  // namespace Effects
