/*
 * Builds 16-bit clips and answers how loud a stretch of one is. Float samples are converted and
 * handed to FromPcm, which trims the data to whole frames and then derives the block envelope and
 * overall peak from it. StandIn fills in only a length and a callback, leaving samples and
 * envelope empty, so its peaks read as zero.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Engine {

namespace {
std::atomic<uint64_t> g_nextClipId{0};
// About 12 ms at 44.1 kHz: finer than a frame, coarse enough that a long track's envelope is small.
constexpr int64_t EnvelopeBlock = 512;
}  // namespace

// Ids start at 1, and the atomic counter keeps them distinct when clips are made on several
// threads.
AudioClip::AudioClip() : _id(++g_nextClipId) {}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::span<const float> interleaved, int channels,
                                                  int frequency) {
    std::vector<int16_t> pcm(interleaved.size());
    for (size_t i = 0; i < interleaved.size(); ++i) {
        // NaN and infinities become silence, since they have no meaningful 16-bit value; the clamp
        // keeps the scaled result within -32767..32767.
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
    const int64_t frames = clip->Samples();
    // Rounds up so that a short last block gets its own entry: 1000 frames make 2 blocks.
    clip->_envelope.assign(static_cast<size_t>((frames + EnvelopeBlock - 1) / EnvelopeBlock), 0.0f);
    for (int64_t f = 0; f < frames; ++f) {
        float& block = clip->_envelope[static_cast<size_t>(f / EnvelopeBlock)];
        for (int c = 0; c < clip->_channels; ++c) {
            // Widened to int because -32768 has no positive counterpart in 16 bits.
            const int s = clip->_pcm[static_cast<size_t>(f * clip->_channels + c)];
            block = std::max(block, static_cast<float>(s < 0 ? -s : s) / 32767.0f);
        }
    }
    for (float b : clip->_envelope) clip->_peak = std::max(clip->_peak, b);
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

namespace Engine {

float AudioClip::PeakBetween(double from, double to) const {
    // Written as a negation so that a NaN time also ends here.
    if (_envelope.empty() || !(to >= from)) return 0.0f;
    const auto last = static_cast<int64_t>(_envelope.size()) - 1;
    const auto block = [&](double t) {
        const double f = std::floor(t * _frequency / static_cast<double>(EnvelopeBlock));
        // Clamped while still a double, as casting a huge value to an integer is undefined. At
        // 44100 Hz, 0.1 s gives 8.61 and so block 8; times past the end read the last block.
        return static_cast<int64_t>(std::clamp(f, 0.0, static_cast<double>(last)));
    };
    float peak = 0.0f;
    for (int64_t b = block(from), e = block(to); b <= e; ++b) peak = std::max(peak, _envelope[static_cast<size_t>(b)]);
    return peak;
}

}  // namespace Engine
