/*
 * Keeps background music going and gives game code one place to play shared sounds. OnCreate
 * registers the player in the World's slot, where Instance finds it. OnUpdate polls the music
 * source and, whenever it has stopped, takes the next clip from the playlist and starts it.
 */
#include "game/effects/AudioPlayer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingCheck.h"

namespace Effects {
namespace {
struct Current {
    Engine::Ref<AudioPlayer> player;
};
}  // namespace

SANDBOX_DESCRIBE(AudioPlayer) {
    t.Field("_musicSource", &AudioPlayer::_musicSource)
        .Field("_sfxSource", &AudioPlayer::_sfxSource)
        .Field("_musicLoop", &AudioPlayer::_musicLoop)
        .Field("ToolGun", &AudioPlayer::_toolGun)
        .Field("Weapons", &AudioPlayer::_weapons)
        .Field("Props", &AudioPlayer::_props)
        .Method("PlayStartShoot", &AudioPlayer::PlayStartShoot)
        .Method("PlayImpact", &AudioPlayer::PlayImpact)
        .Method("PlaySwitchWeaponSimple", &AudioPlayer::PlaySwitchWeaponSimple)
        .Method("PlayCreateProp", &AudioPlayer::PlayCreateProp);
}

AudioPlayer* AudioPlayer::Instance(Engine::World& world) { return world.Local<Current>().player.Get(); }

// Overwrites any earlier registration, so Instance returns the newest player while older ones
// still run their own OnUpdate.
void AudioPlayer::OnCreate() { GetWorld().Local<Current>().player = this; }

void AudioPlayer::PlaySFX(const std::shared_ptr<Engine::AudioClip>& clip) {
    if (Engine::AudioSource* s = _sfxSource.Get(); s && clip) s->PlayOneShot(clip);
}

void AudioPlayer::OnUpdate() {
    Engine::AudioSource* music = _musicSource.Get();
    if (!music || music->IsPlaying()) return;
    // Reached only while the source is silent, so the playlist is asked once per track, not once
    // per frame.
    std::shared_ptr<Engine::AudioClip> next = _musicLoop.Next();
    if (!next) {
        if (!_warnedNoMusic)
            Engine::Log::Warning("{}: _musicLoop has no clips; the level plays no music", Engine::SettingWhere(*this));
        // An empty playlist brings OnUpdate back here every frame; the flag keeps the warning to
        // one.
        _warnedNoMusic = true;
        return;
    }
    // Played once, not looped: the next frame after it ends starts the next track.
    music->SetLoop(false);
    music->SetClip(std::move(next));
    music->Play();
}

}  // namespace Effects
