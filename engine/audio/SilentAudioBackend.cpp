#include "engine/audio/SilentAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace Engine {
namespace {
// Frame times are floats: fifty steps of 0.02 s must end a one-second clip, not miss it by a
// rounding error and ring on for an extra frame.
constexpr double EndTolerance = 1e-6;
}  // namespace

SilentAudioBackend::SilentAudioBackend(int maxVoices) : _voices(static_cast<size_t>(std::max(1, maxVoices))) {}

bool SilentAudioBackend::Start(int voice, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) {
    if (!Valid(voice) || !clip) return false;
    Voice& v = _voices[static_cast<size_t>(voice)];
    v.length = clip->Length();
    v.time = 0.0;
    v.loop = params.loop;
    v.pitch = params.pitch;
    v.paused = false;
    v.playing = v.length > 0.0;
    return v.playing;
}

void SilentAudioBackend::Update(int voice, const VoiceParams& params) {
    if (!Valid(voice)) return;
    Voice& v = _voices[static_cast<size_t>(voice)];
    v.loop = params.loop;
    v.pitch = params.pitch;
}

void SilentAudioBackend::Stop(int voice) {
    if (Valid(voice)) _voices[static_cast<size_t>(voice)].playing = false;
}

void SilentAudioBackend::SetPaused(int voice, bool paused) {
    if (Valid(voice)) _voices[static_cast<size_t>(voice)].paused = paused;
}

bool SilentAudioBackend::IsPlaying(int voice) const {
    return Valid(voice) && _voices[static_cast<size_t>(voice)].playing;
}

double SilentAudioBackend::Time(int voice) const {
    return Valid(voice) && _voices[static_cast<size_t>(voice)].playing ? _voices[static_cast<size_t>(voice)].time : 0.0;
}

void SilentAudioBackend::Advance(double seconds) {
    if (!(seconds > 0.0)) return;
    for (Voice& v : _voices) {
        if (!v.playing || v.paused) continue;
        // A negative pitch plays backwards on a device; timing-wise it still takes the same time.
        v.time += seconds * std::fabs(static_cast<double>(v.pitch));
        if (v.time + EndTolerance >= v.length) {
            if (v.loop) v.time = std::fmod(v.time + EndTolerance, v.length);
            else {
                v.playing = false;
                v.time = 0.0;
            }
        }
    }
}

}  // namespace Engine
