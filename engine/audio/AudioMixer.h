#pragma once
// Voice bookkeeping over a backend, independent of scene objects: each voice belongs to an
// owner (an audio source, or none for free-standing sounds). An owner has at most one main
// voice (Play replaces it) and any number of one-shots that overlap it. When every voice is
// busy the quietest effect at the listener gives way (a new one-shot quieter than all of them
// is not started), and loops and the music go last, so a busy fight never silences the music.
// A limiter on the effects group keeps their sum under full scale: it reckons each effect's
// loudest sample over the next moment (the clip's peak envelope, its volume, the group's and
// the master volume, its distance), turns the whole group down at once when that sum would
// clip, and lets it back up over a quarter of a second. Music is never limited.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/IAudioBackend.h"
#include "engine/audio/Spatial.h"

namespace Engine {

class AudioClip;

using AudioOwner = uint64_t;  // 0: a free-standing sound

struct MixerVoice {
    AudioOwner owner = 0;
    std::shared_ptr<const AudioClip> clip;
    VoiceParams params;
    float volumeScale = 1.0f;  // one-shot scale on top of the owner's volume
    float pitchScale = 1.0f;   // one-shot scale on top of the owner's pitch
    bool active = false;
    bool oneShot = false;
    uint64_t serial = 0;  // start order, for choosing which voice gives way
    // Playing a stand-in's silence on the mixer's own clock (the backend has nothing to play)
    // until the real sound is ready; then the voice starts it on the backend.
    bool standIn = false;
    double standInTime = 0;
    // Held by a pause of the game; sounds started during the pause (menu clicks) play on.
    bool paused = false;
};

class AudioMixer {
public:
    explicit AudioMixer(std::unique_ptr<IAudioBackend> backend);

    IAudioBackend& Backend() { return *_backend; }
    const IAudioBackend& Backend() const { return *_backend; }

    // Plays `clip` as the owner's main sound, restarting it if one was playing. -1 if refused.
    int Play(AudioOwner owner, std::shared_ptr<const AudioClip> clip, const VoiceParams& params);
    // Plays over whatever the owner is already playing, without stopping it.
    int PlayOneShot(AudioOwner owner, std::shared_ptr<const AudioClip> clip, const VoiceParams& params,
                    float volumeScale = 1.0f, float pitchScale = 1.0f);
    // Stops every voice of the owner.
    void Stop(AudioOwner owner);
    void StopAll();
    // Any voice of the owner still sounding (main or one-shot).
    bool IsPlaying(AudioOwner owner) const;
    // Position of the owner's main sound, seconds (0 when none).
    double MainTime(AudioOwner owner) const;
    // New volume, pitch, loop and placement for every voice of the owner (one-shots keep
    // their own loop setting: off).
    void UpdateOwner(AudioOwner owner, const VoiceParams& params);

    // Moves the backend clock and frees the voices that finished.
    void Advance(double seconds);

    std::span<const MixerVoice> Voices() const { return _voices; }
    int ActiveVoices() const;

    // The player's volume of a group (0..1), on top of every voice's own volume.
    float GroupVolume(AudioGroup group) const { return _groupVolume[static_cast<int>(group)]; }
    void SetGroupVolume(AudioGroup group, float volume);
    // Holds every sound now playing where it is, or lets the held ones go on.
    void SetPaused(bool paused);
    bool Paused() const { return _paused; }

    // Where the sounds are heard from; passed on to the backend.
    void SetListener(const glm::vec3& position, const glm::quat& rotation, float masterVolume);
    const ListenerPose& Listener() const { return _listener; }
    // The effects limiter's gain now (1: not limiting).
    float LimiterGain() const { return _limiterGain; }
    // The loudest sample the limiter expects the effects group to reach over the next moment,
    // with the limiter's gain applied.
    float ExpectedEffectsPeak() const { return EffectsPeak() * _limiterGain; }
    // Highest sum of the effects that the limiter lets through (about -1 dB).
    static constexpr float LimiterCeiling = 0.89f;
    // How far ahead the limiter reckons; longer than any frame it is stepped by.
    static constexpr double LimiterLookahead = 0.1;
    // Starts refused because every voice was busy with louder sounds, since creation.
    int RefusedStarts() const { return _refused; }

private:
    VoiceParams Effective(const VoiceParams& params) const;
    int Acquire(float loudness, bool mayRefuse);
    // A voice's loudest sample at the listener over the limiter's window, without the limiter.
    float Loudness(const MixerVoice& voice, double time) const;
    float LoudnessOf(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params, double time) const;
    float EffectsPeak() const;
    void UpdateLimiter(double seconds);
    void PushGroup(AudioGroup group);
    int Start(int voice, AudioOwner owner, std::shared_ptr<const AudioClip> clip, const VoiceParams& params,
              bool oneShot, float volumeScale, float pitchScale);
    bool Sounding(int voice) const;
    void AdvanceStandIn(int voice, double seconds);

    std::unique_ptr<IAudioBackend> _backend;
    std::vector<MixerVoice> _voices;
    uint64_t _serial = 0;
    float _groupVolume[AudioGroupCount] = {1.0f, 1.0f};
    bool _paused = false;
    ListenerPose _listener;
    float _limiterGain = 1.0f;
    int _refused = 0;
};

}  // namespace Engine
