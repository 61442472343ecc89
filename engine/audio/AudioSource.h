#pragma once
// A sound channel on a scene object. Play() plays the assigned clip (restarting it),
// PlayOneShot() plays another clip over whatever the channel is already playing without
// stopping it, Stop() silences both. isPlaying() is true while any of them still sounds, and
// turns false once a clip's length has passed, headless too. A disabled source stops.
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/IAudioBackend.h"
#include "engine/core/Component.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {

class AudioClip;

class AudioSource final : public Behaviour {
    SANDBOX_REFLECT(AudioSource);

public:
    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    // Takes effect at the next Play().
    void SetClip(std::shared_ptr<AudioClip> clip) { _clip = std::move(clip); }
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    bool Mute() const { return _mute; }
    void SetMute(bool mute);
    // 3D: heard from the object's position, quieter with distance from the listener.
    bool Spatial() const { return _spatial; }
    void SetSpatial(bool spatial);
    float MinDistance() const { return _minDistance; }
    float MaxDistance() const { return _maxDistance; }
    void SetDistances(float minDistance, float maxDistance);
    AudioGroup Group() const { return _group; }
    void SetGroup(AudioGroup group);
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool value) { _playOnAwake = value; }

    void Play();
    void Stop();
    // `pitchScale` varies a repeated sound (footsteps, shots) without touching the channel.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f, float pitchScale = 1.0f);
    bool IsPlaying() const;
    // Seconds into the clip started by Play().
    float GetTime() const;

    void OnEnable() override;
    void OnDisable() override;

    // For the audio system.
    VoiceParams Params() const;
    AudioOwner Owner() const;
    static AudioSource* FromOwner(AudioOwner owner);

private:
    void PushSettings();
    bool CanPlay(const char* what);

    std::shared_ptr<AudioClip> _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    bool _mute = false;
    bool _playOnAwake = false;
    bool _spatial = false;
    float _minDistance = 1.0f;
    float _maxDistance = 500.0f;
    AudioGroup _group = AudioGroup::Effects;
    bool _warnedDisabled = false;
};

}  // namespace Engine
