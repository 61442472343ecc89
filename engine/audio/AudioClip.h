#pragma once
// A sound as 16-bit PCM in memory: loaded from a WAV file or made by the synthesiser.
// Content refers to clips as {"asset": "sounds/gunshot.wav"}: a file of that name wins,
// otherwise the built-in sound with that name is synthesised (see SoundLibrary).
#include <cstdint>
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

    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    // Sample frames (one sample per channel each).
    int64_t Samples() const { return _channels > 0 ? static_cast<int64_t>(_pcm.size()) / _channels : 0; }
    // Seconds at normal pitch.
    float Length() const;
    const std::vector<int16_t>& Pcm() const { return _pcm; }
    // Unique for the process; backends key their device buffers by it.
    uint64_t Id() const { return _id; }

private:
    std::string _name;
    int _channels = 1;
    int _frequency = 44100;
    std::vector<int16_t> _pcm;
    uint64_t _id;
};

}  // namespace Engine
