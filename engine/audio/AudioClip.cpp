#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Engine {

namespace {
std::atomic<uint64_t> g_nextClipId{0};
}

AudioClip::AudioClip() : _id(++g_nextClipId) {}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::span<const float> interleaved, int channels,
                                                  int frequency) {
    std::vector<int16_t> pcm(interleaved.size());
    for (size_t i = 0; i < interleaved.size(); ++i) {
        const float s = std::isfinite(interleaved[i]) ? std::clamp(interleaved[i], -1.0f, 1.0f) : 0.0f;
        pcm[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
    }
    return FromPcm(std::move(name), std::move(pcm), channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::string name, std::vector<int16_t> interleaved, int channels,
                                              int frequency) {
    auto clip = std::make_shared<AudioClip>();
    clip->_name = std::move(name);
    clip->_channels = std::max(1, channels);
    clip->_frequency = std::max(1, frequency);
    clip->_pcm = std::move(interleaved);
    // A trailing partial frame would make the two backends disagree on the length.
    clip->_pcm.resize(clip->_pcm.size() - clip->_pcm.size() % static_cast<size_t>(clip->_channels));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::StandIn(std::string name, int channels, int frequency, int64_t frames,
                                              std::function<std::shared_ptr<AudioClip>()> ready) {
    auto clip = std::make_shared<AudioClip>();
    clip->_name = std::move(name);
    clip->_channels = std::max(1, channels);
    clip->_frequency = std::max(1, frequency);
    clip->_standIn = true;
    clip->_standInFrames = std::max<int64_t>(0, frames);
    clip->_ready = std::move(ready);
    return clip;
}

float AudioClip::Length() const { return static_cast<float>(static_cast<double>(Samples()) / _frequency); }

}  // namespace Engine
