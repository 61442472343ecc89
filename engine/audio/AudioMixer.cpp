#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace Engine {

// The voice count is read through the member, which works because _backend is declared before
// _voices and is therefore initialised first.
AudioMixer::AudioMixer(std::unique_ptr<IAudioBackend> backend)
    : _backend(std::move(backend)), _voices(static_cast<size_t>(_backend->MaxVoices())) {}

bool AudioMixer::Sounding(int voice) const {
    const MixerVoice& v = _voices[static_cast<size_t>(voice)];
    return v.active && (v.standIn || _backend->IsPlaying(voice));
}

int AudioMixer::Acquire(float loudness, bool mayRefuse) {
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i)
        if (!Sounding(i)) return i;
    // Everything is busy: the quietest effect goes first (the oldest of equals); loops and the
    // music only when nothing else is left. A one-shot quieter than every effect it could
    // replace is the one that does not play; a channel's own sound (music, a loop) always does.
    int best = -1;
    int bestRank = 3;
    float bestLoudness = 0.0f;
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i) {
        const MixerVoice& v = _voices[static_cast<size_t>(i)];
        const int rank = v.params.group == AudioGroup::Music ? 2 : (v.params.loop ? 1 : 0);
        const float l = v.standIn ? 0.0f : Loudness(v, _backend->Time(i));
        const bool better =
            best < 0 || rank < bestRank ||
            (rank == bestRank &&
             (l < bestLoudness || (l == bestLoudness && v.serial < _voices[static_cast<size_t>(best)].serial)));
        if (better) {
            best = i;
            bestRank = rank;
            bestLoudness = l;
        }
    }
    // Only a rank 0 victim can lead to a refusal. With the quietest effect at 0.3, a one-shot at
    // 0.2 is refused and one at 0.4 takes the slot; if only loops and music are left, even a quiet
    // one-shot replaces one.
    if (mayRefuse && bestRank == 0 && loudness < bestLoudness) {
        ++_refused;
        return -1;
    }
    _backend->Stop(best);
    _voices[static_cast<size_t>(best)].active = false;
    _voices[static_cast<size_t>(best)].clip.reset();
    return best;
}

// Leaves out the limiter's gain on purpose: UpdateLimiter derives that gain from this value, and
// including it would feed the result back into itself.
float AudioMixer::LoudnessOf(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                             double time) const {
    if (!clip || clip->IsStandIn()) return 0.0f;
    // Converts the look-ahead from real time to clip time: at pitch 2 the next 0.1 s uses up 0.2 s
    // of the clip.
    const double window = LimiterLookahead * std::clamp(std::fabs(static_cast<double>(params.pitch)), 0.01, 4.0);
    const double length = clip->Length();
    // A loop about to wrap will also play samples from its start, so the whole clip's peak stands
    // in as an upper bound.
    const float peak = params.loop && time + window > length ? clip->Peak() : clip->PeakBetween(time, time + window);
    return peak * std::max(0.0f, params.volume) * GroupVolume(params.group) * _listener.masterVolume *
           DistanceGain(params, _listener.position);
}

float AudioMixer::Loudness(const MixerVoice& voice, double time) const {
    return voice.active ? LoudnessOf(voice.clip, voice.params, time) : 0.0f;
}

float AudioMixer::EffectsPeak() const {
    float sum = 0.0f;
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i) {
        const MixerVoice& v = _voices[static_cast<size_t>(i)];
        if (v.active && !v.standIn && !v.paused && v.params.group == AudioGroup::Effects)
            sum += Loudness(v, _backend->Time(i));
    }
    return sum;
}

// Drops the gain immediately but raises it gradually. An expected peak of 1.78 gives a target of
// 0.5. A call with zero seconds can only lower the gain, which is what Start relies on.
void AudioMixer::UpdateLimiter(double seconds) {
    constexpr double ReleaseSeconds = 0.25;
    const float peak = EffectsPeak();
    const float target = peak > LimiterCeiling ? LimiterCeiling / peak : 1.0f;
    float gain = _limiterGain;
    if (target < gain) gain = target;  // at once: the next sample must not clip
    else if (seconds > 0)
        gain = std::min(target, gain + static_cast<float>(seconds / ReleaseSeconds) * (1.0f - gain + 0.05f));
    // Negligible changes are dropped to spare the backend an update of every effect voice.
    if (std::fabs(gain - _limiterGain) < 1e-5f) return;
    _limiterGain = gain;
    PushGroup(AudioGroup::Effects);
}

void AudioMixer::PushGroup(AudioGroup group) {
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i) {
        const MixerVoice& v = _voices[static_cast<size_t>(i)];
        if (v.active && !v.standIn && v.params.group == group) _backend->Update(i, Effective(v.params));
    }
}

void AudioMixer::SetListener(const glm::vec3& position, const glm::quat& rotation, float masterVolume) {
    _listener.position = position;
    _listener.rotation = rotation;
    _listener.masterVolume = std::max(0.0f, masterVolume);
    _backend->SetListener(position, rotation, masterVolume);
}

// Expects a slot already chosen and released by Play or PlayOneShot. Returns the slot, or -1 when
// nothing was started, in which case the clip reference is dropped.
int AudioMixer::Start(int voice, AudioOwner owner, std::shared_ptr<const AudioClip> clip, const VoiceParams& params,
                      bool oneShot, float volumeScale, float pitchScale) {
    MixerVoice& v = _voices[static_cast<size_t>(voice)];
    v.owner = owner;
    v.oneShot = oneShot;
    v.volumeScale = volumeScale;
    v.pitchScale = pitchScale;
    v.params = params;
    if (oneShot) v.params.loop = false;
    // The scales are folded into the stored parameters and also kept separately, so UpdateOwner
    // can apply them again to new owner values.
    v.params.volume = params.volume * volumeScale;
    v.params.pitch = params.pitch * pitchScale;
    v.serial = ++_serial;
    v.clip = std::move(clip);
    v.standIn = false;
    v.standInTime = 0;
    v.paused = false;
    if (v.clip->IsStandIn()) {
        if (auto real = v.clip->Replacement()) v.clip = std::move(real);
        else {
            // Clears whatever the backend still has in this slot, since the mixer alone runs the
            // voice from here.
            _backend->Stop(voice);
            v.standIn = true;
            v.active = v.clip->Length() > 0;
            if (!v.active) v.clip.reset();
            return v.active ? voice : -1;
        }
    }
    v.active = _backend->Start(voice, v.clip, Effective(v.params));
    if (!v.active) {
        v.clip.reset();
        return -1;
    }
    // The new effect adds to the sum, so the gain is lowered now instead of at the next Advance.
    if (v.params.group == AudioGroup::Effects) UpdateLimiter(0.0);
    return voice;
}

int AudioMixer::Play(AudioOwner owner, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
    if (!clip) return -1;
    int voice = -1;
    // Owner 0 is shared by all free-standing sounds, so they have no main voice to replace and
    // each takes a slot of its own.
    if (owner != 0)
        for (int i = 0; i < static_cast<int>(_voices.size()); ++i) {
            const MixerVoice& v = _voices[static_cast<size_t>(i)];
            if (v.active && v.owner == owner && !v.oneShot) voice = i;
        }
    if (voice >= 0) _backend->Stop(voice);
    else voice = Acquire(LoudnessOf(clip, params, 0.0), false);
    if (voice < 0) return -1;
    return Start(voice, owner, std::move(clip), params, false, 1.0f, 1.0f);
}

int AudioMixer::PlayOneShot(AudioOwner owner, std::shared_ptr<const AudioClip> clip, const VoiceParams& params,
                            float volumeScale, float pitchScale) {
    if (!clip) return -1;
    VoiceParams scaled = params;
    scaled.volume *= volumeScale;
    scaled.pitch *= pitchScale;
    scaled.loop = false;
    // The scaled copy serves only to judge loudness. Start receives the unscaled parameters
    // because it applies the scales itself; passing the copy would turn a scale of 0.5 into 0.25.
    const int voice = Acquire(LoudnessOf(clip, scaled, 0.0), true);
    if (voice < 0) return -1;
    return Start(voice, owner, std::move(clip), params, true, volumeScale, pitchScale);
}

void AudioMixer::Stop(AudioOwner owner) {
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i) {
        MixerVoice& v = _voices[static_cast<size_t>(i)];
        if (v.active && v.owner == owner) {
            _backend->Stop(i);
            v.active = false;
            v.standIn = false;
            v.clip.reset();
        }
    }
}

void AudioMixer::StopAll() {
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i) {
        _backend->Stop(i);
        _voices[static_cast<size_t>(i)].active = false;
        _voices[static_cast<size_t>(i)].standIn = false;
        _voices[static_cast<size_t>(i)].clip.reset();
    }
}

// A freed slot keeps its last owner, so matching the owner is not enough and Sounding has to
// confirm it.
bool AudioMixer::IsPlaying(AudioOwner owner) const {
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i)
        if (_voices[static_cast<size_t>(i)].owner == owner && Sounding(i)) return true;
    return false;
}

double AudioMixer::MainTime(AudioOwner owner) const {
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i) {
        const MixerVoice& v = _voices[static_cast<size_t>(i)];
        if (v.owner == owner && !v.oneShot && Sounding(i)) return v.standIn ? v.standInTime : _backend->Time(i);
    }
    return 0.0;
}

void AudioMixer::UpdateOwner(AudioOwner owner, const VoiceParams& params) {
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i) {
        MixerVoice& v = _voices[static_cast<size_t>(i)];
        if (!v.active || v.owner != owner) continue;
        const bool loop = v.oneShot ? false : params.loop;
        v.params = params;
        v.params.loop = loop;
        // Starts from the owner's fresh volume each time, so repeated updates do not compound the
        // one-shot scale.
        v.params.volume = params.volume * v.volumeScale;
        v.params.pitch = params.pitch * v.pitchScale;
        if (!v.standIn) _backend->Update(i, Effective(v.params));
    }
}

// The backend moves first so that voices ending in this step are freed before the limiter sums up
// the rest.
void AudioMixer::Advance(double seconds) {
    _backend->Advance(seconds);
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i) {
        MixerVoice& v = _voices[static_cast<size_t>(i)];
        if (v.active && v.standIn) {
            if (!v.paused) AdvanceStandIn(i, seconds);
            continue;
        }
        if (v.active && !_backend->IsPlaying(i)) {
            v.active = false;
            v.clip.reset();
        }
    }
    UpdateLimiter(seconds);
}

void AudioMixer::AdvanceStandIn(int voice, double seconds) {
    MixerVoice& v = _voices[static_cast<size_t>(voice)];
    if (std::shared_ptr<const AudioClip> real = v.clip->Replacement()) {
        // The track starts from its top when it arrives: a late start sounds better than
        // joining a song in the middle of a bar.
        Log::Debug("Audio: {} is ready after {:.2f} s of its silent stand-in; it starts", real->Name(), v.standInTime);
        v.standIn = false;
        v.clip = std::move(real);
        v.active = _backend->Start(voice, v.clip, Effective(v.params));
        if (!v.active) v.clip.reset();
        return;
    }
    const double length = v.clip->Length();
    // Runs at the voice's pitch so the silence lasts as long as the sound would: 10 s at pitch 2
    // end after 5 s.
    if (seconds > 0) v.standInTime += seconds * std::fabs(static_cast<double>(v.params.pitch));
    // The same end tolerance as the silent backend's, so both clocks end a clip on one frame.
    if (v.standInTime + 1e-6 < length) return;
    // Keeps the overshoot when looping: 10.02 s in a 10 s clip continues at 0.02 s.
    if (v.params.loop) v.standInTime = std::fmod(v.standInTime, length);
    else {
        v.active = false;
        v.standIn = false;
        v.clip.reset();
    }
}

// Works on a copy so the gains never build up in the stored parameters. An effect at 0.8 with
// group volume 0.5 and limiter gain 0.5 reaches the backend at 0.2.
VoiceParams AudioMixer::Effective(const VoiceParams& params) const {
    VoiceParams p = params;
    p.volume *= GroupVolume(params.group);
    if (params.group == AudioGroup::Effects) p.volume *= _limiterGain;
    return p;
}

void AudioMixer::SetGroupVolume(AudioGroup group, float volume) {
    // NaN fails both comparisons of the clamp; it silences rather than blasts.
    _groupVolume[static_cast<int>(group)] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    PushGroup(group);
}

void AudioMixer::SetPaused(bool paused) {
    // Repeating a pause must do nothing, or it would also hold the sounds started since the first
    // one.
    if (_paused == paused) return;
    _paused = paused;
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i) {
        MixerVoice& v = _voices[static_cast<size_t>(i)];
        // Pausing holds the active voices; resuming touches only those marked as held.
        if (paused ? !v.active : !v.paused) continue;
        v.paused = paused;
        if (!v.standIn) _backend->SetPaused(i, paused);
    }
}

int AudioMixer::ActiveVoices() const {
    int n = 0;
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i) n += Sounding(i);
    return n;
}

}  // namespace Engine
