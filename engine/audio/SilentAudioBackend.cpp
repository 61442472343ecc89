/*
 * Keeps voice clocks without a device and can mix the voices in software into a recording. Start
 * fills a slot, Advance moves the clocks by the frame time, and a voice that reaches its clip's
 * end either wraps or goes idle. During a capture, Advance goes through Capture instead, which
 * alternates Render and AdvanceClocks in short blocks and collects the mix for WriteCapture.
 * Render does not change the voices, so it depends on AdvanceClocks to move them on between
 * blocks.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"

namespace Engine {
namespace {
// Frame times are floats: fifty steps of 0.02 s must end a one-second clip, not miss it by a
// rounding error and ring on for an extra frame.
constexpr double EndTolerance = 1e-6;
// The capture mixes in blocks of this many frames, so a long frame needs no big buffer.
constexpr int CaptureBlock = 512;

// The device's pitch range.
float DevicePitch(float pitch) { return std::clamp(std::fabs(pitch), 0.01f, 4.0f); }
}  // namespace

// At least one slot exists, even when zero or a negative count is asked for.
SilentAudioBackend::SilentAudioBackend(int maxVoices) : _voices(static_cast<size_t>(std::max(1, maxVoices))) {}

bool SilentAudioBackend::Start(int voice, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) {
    if (!Valid(voice) || !clip) return false;
    Voice& v = _voices[static_cast<size_t>(voice)];
    v.length = clip->Length();
    v.time = 0.0;
    v.loop = params.loop;
    v.pitch = params.pitch;
    v.paused = false;
    // A playing voice has a length above zero, and the fmod in AdvanceClocks relies on that. An
    // empty clip leaves the slot idle and makes Start return false.
    v.playing = v.length > 0.0;
    v.clip = v.playing ? clip : nullptr;
    v.params = params;
    return v.playing;
}

void SilentAudioBackend::Update(int voice, const VoiceParams& params) {
    if (!Valid(voice)) return;
    Voice& v = _voices[static_cast<size_t>(voice)];
    // Time and the paused flag are left alone, so a new pitch or loop setting applies from the
    // current position.
    v.loop = params.loop;
    v.pitch = params.pitch;
    v.params = params;
}

void SilentAudioBackend::Stop(int voice) {
    if (!Valid(voice)) return;
    _voices[static_cast<size_t>(voice)].playing = false;
    _voices[static_cast<size_t>(voice)].clip.reset();
}

void SilentAudioBackend::SetPaused(int voice, bool paused) {
    // Can be set on an idle slot too, but Start clears it. A paused voice still counts as playing.
    if (Valid(voice)) _voices[static_cast<size_t>(voice)].paused = paused;
}

bool SilentAudioBackend::IsPlaying(int voice) const {
    return Valid(voice) && _voices[static_cast<size_t>(voice)].playing;
}

double SilentAudioBackend::Time(int voice) const {
    return Valid(voice) && _voices[static_cast<size_t>(voice)].playing ? _voices[static_cast<size_t>(voice)].time : 0.0;
}

void SilentAudioBackend::SetListener(const glm::vec3& position, const glm::quat& rotation, float masterVolume) {
    _listener.position = position;
    _listener.rotation = rotation;
    _listener.masterVolume = std::max(0.0f, masterVolume);
}

void SilentAudioBackend::Advance(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0)) return;
    if (Capturing()) Capture(seconds);
    else AdvanceClocks(seconds);
}

void SilentAudioBackend::AdvanceClocks(double seconds) {
    for (Voice& v : _voices) {
        if (!v.playing || v.paused) continue;
        // A negative pitch plays backwards on a device; timing-wise it still takes the same time.
        v.time += seconds * std::fabs(static_cast<double>(v.pitch));
        if (v.time + EndTolerance >= v.length) {
            // fmod and not a subtraction, because one long step can span several loops: time 2.3
            // in a 1 s clip becomes 0.3. Adding the tolerance makes 0.9999995 wrap to just above 0
            // instead of staying at the end.
            if (v.loop) v.time = std::fmod(v.time + EndTolerance, v.length);
            else {
                v.playing = false;
                v.time = 0.0;
                // Lets go of the clip, so an idle slot does not keep it in memory.
                v.clip.reset();
            }
        }
    }
}

// Overwrites `out` with interleaved frames mixed from the voices' current positions. Voices are
// summed without a limit, so the result can exceed 1.
void SilentAudioBackend::Render(std::span<float> out, int channels, int rate) const {
    std::fill(out.begin(), out.end(), 0.0f);
    channels = std::clamp(channels, 1, 2);
    const int64_t frames = static_cast<int64_t>(out.size()) / channels;
    if (frames == 0 || rate <= 0) return;
    for (const Voice& v : _voices) {
        if (!v.playing || v.paused || !v.clip) continue;
        const AudioClip& clip = *v.clip;
        const std::vector<int16_t>& pcm = clip.Pcm();
        const int64_t clipFrames = clip.Samples();
        const int clipChannels = clip.Channels();
        if (clipFrames == 0 || pcm.empty()) continue;
        // Dividing by 32767 brings 16-bit samples to about -1..1, together with the volume, master
        // volume and distance factors.
        const float gain = std::max(0.0f, v.params.volume) * _listener.masterVolume *
                           DistanceGain(v.params, _listener.position) / 32767.0f;
        if (gain <= 0.0f) continue;
        const glm::vec2 pan = channels == 2 ? PanGains(v.params, _listener) : glm::vec2(1.0f);
        // Clip frames per output frame: a 44100 Hz clip at pitch 1 written at 22050 Hz steps by 2.
        const double step = DevicePitch(v.pitch) * clip.Frequency() / static_cast<double>(rate);
        double pos = v.time * clip.Frequency();
        for (int64_t f = 0; f < frames; ++f, pos += step) {
            if (pos >= static_cast<double>(clipFrames)) {
                if (!v.loop) break;
                pos = std::fmod(pos, static_cast<double>(clipFrames));
            }
            const auto i0 = static_cast<int64_t>(pos);
            // The neighbour to blend with. At frame 99 of a 100-frame clip, a loop blends towards
            // frame 0, while a one-shot repeats frame 99 and so never reads past the end.
            const int64_t i1 = i0 + 1 < clipFrames ? i0 + 1 : (v.loop ? 0 : i0);
            const auto frac = static_cast<float>(pos - static_cast<double>(i0));
            float sample = 0.0f;
            for (int c = 0; c < clipChannels; ++c) {
                const float a = pcm[static_cast<size_t>(i0 * clipChannels + c)];
                const float b = pcm[static_cast<size_t>(i1 * clipChannels + c)];
                sample += a + (b - a) * frac;
            }
            // Averages the clip's channels, so a stereo clip is folded to mono before panning: 100
            // and 300 give 200 before the gain.
            sample *= gain / static_cast<float>(clipChannels);
            if (channels == 1) out[static_cast<size_t>(f)] += sample;
            else {
                out[static_cast<size_t>(f * 2)] += sample * pan.x;
                out[static_cast<size_t>(f * 2 + 1)] += sample * pan.y;
            }
        }
    }
}

void SilentAudioBackend::StartCapture(int rate, int channels) {
    _captureRate = std::clamp(rate, 8000, 96000);
    _captureChannels = std::clamp(channels, 1, 2);
    _captureOwed = 0.0;
    _captured.clear();
    // Room for 15 seconds up front, 330750 floats at 22050 Hz mono; a longer recording grows the
    // vector. Starting again discards the earlier recording.
    _captured.reserve(static_cast<size_t>(_captureRate * _captureChannels) * 15);
    _block.assign(static_cast<size_t>(CaptureBlock * _captureChannels), 0.0f);
    _capturePeak = 0.0f;
}

void SilentAudioBackend::Capture(double seconds) {
    // The clocks move block by block with the mix, so a sound that ends inside a frame ends at
    // its own sample in the recording too.
    _captureOwed += seconds * _captureRate;
    // Only whole samples can be mixed, so the fraction is carried over. At 22050 Hz a 1/60 s frame
    // is 367.5 samples: 367 now, then 368 in the next frame.
    auto frames = static_cast<int64_t>(_captureOwed);
    _captureOwed -= static_cast<double>(frames);
    double clocked = 0.0;
    while (frames > 0) {
        // 1000 frames are mixed as 512 and then 488, so the span never outgrows _block.
        const int64_t n = std::min<int64_t>(frames, CaptureBlock);
        std::span<float> block(_block.data(), static_cast<size_t>(n * _captureChannels));
        // Must come before AdvanceClocks, since Render starts from each voice's clock; the other
        // way round, the first block of a sound would be missing.
        Render(block, _captureChannels, _captureRate);
        for (float s : block) _capturePeak = std::max(_capturePeak, std::fabs(s));
        _captured.insert(_captured.end(), block.begin(), block.end());
        const double blockSeconds = static_cast<double>(n) / _captureRate;
        AdvanceClocks(blockSeconds);
        clocked += blockSeconds;
        frames -= n;
    }
    // What is left of the frame (less than one sample) still moves the clocks, so timing is
    // exactly that of a run without a capture.
    if (seconds > clocked) AdvanceClocks(seconds - clocked);
}

double SilentAudioBackend::CaptureSeconds() const {
    // _captured counts single values, not frames, hence the division by channels as well: 44100
    // values at 22050 Hz stereo last one second.
    return Capturing() ? static_cast<double>(_captured.size()) / (_captureRate * _captureChannels) : 0.0;
}

bool SilentAudioBackend::WriteCapture(const std::string& path, std::string& outError) const {
    if (!Capturing()) {
        outError = "no capture was started";
        return false;
    }
    // The recording itself is left untouched, so a capture can go on after it has been written.
    const auto clip = AudioClip::FromSamples("capture", _captured, _captureChannels, _captureRate);
    return WavFile::WriteFile(path, *clip, outError);
}

}  // namespace Engine
