#pragma once
// A sound as 16-bit PCM in memory: loaded from a WAV file or made by the synthesiser.
// Content refers to clips as {"asset": "sounds/gunshot.wav"}: a file of that name wins,
// otherwise the built-in sound with that name is synthesised (see SoundLibrary).
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace Engine {

class AudioClip final : public Asset {
public:
    AudioClip();

    // `interleaved` holds channels × frames samples in [-1, 1]; values beyond are clamped.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::span<const float> interleaved, int channels,
                                                  int frequency);
    static std::shared_ptr<AudioClip> FromPcm(std::string name, std::vector<int16_t> interleaved, int channels,
                                              int frequency);

    // Silence of the given length that stands in for a sound still being made (the music takes
    // a good part of a second to render). `ready` answers, without waiting, with the finished
    // sound once there is one, and null until then; the mixer swaps it in. Without `ready`
    // (headless runs, where nobody listens) the silence is all there ever is.
    static std::shared_ptr<AudioClip> StandIn(std::string name, int channels, int frequency, int64_t frames,
                                              std::function<std::shared_ptr<AudioClip>()> ready = {});

    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    // Sample frames (one sample per channel each).
    int64_t Samples() const {
        return _standIn ? _standInFrames : _channels > 0 ? static_cast<int64_t>(_pcm.size()) / _channels : 0;
    }
    // Seconds at normal pitch.
    float Length() const;
    const std::vector<int16_t>& Pcm() const { return _pcm; }  // empty for a stand-in
    bool IsStandIn() const { return _standIn; }
    // The sound this one stands in for, once it is made; null before that and for other clips.
    std::shared_ptr<AudioClip> Replacement() const { return _ready ? _ready() : nullptr; }
    // The loudest sample (0..1, all channels) between two times in the clip, seconds; read from
    // a peak envelope made with the clip, so the mixer's limiter and voice cap can ask every
    // frame. A stand-in is silent.
    float PeakBetween(double from, double to) const;
    float Peak() const { return _peak; }
    // Unique for the process; backends key their device buffers by it.
    uint64_t Id() const { return _id; }

private:
    std::string _name;
    int _channels = 1;
    int _frequency = 44100;
    std::vector<int16_t> _pcm;
    uint64_t _id;
    bool _standIn = false;
    int64_t _standInFrames = 0;
    std::function<std::shared_ptr<AudioClip>()> _ready;
    std::vector<float> _envelope;  // peak of each EnvelopeBlock frames
    float _peak = 0.0f;
};

}  // namespace Engine
