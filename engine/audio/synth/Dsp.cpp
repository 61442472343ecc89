/*
 * Holds the sine table behind Dsp::Sine and the two last steps a rendered sound can go through.
 * Finish suits one-shot sounds: per channel it filters out the offset, then it fades the ends and
 * scales the whole buffer to a peak. FinishLoop changes every sample in the same way, so the loop
 * point stays as smooth as it was rendered. Both work in place.
 */
#include "engine/audio/synth/Dsp.h"

#include <algorithm>

namespace Engine::Dsp {
// The extra last entry repeats the start of the cycle, so Sine can interpolate towards entry i + 1
// without wrapping.
const std::array<float, SineTableSize + 1> SineTable = [] {
    std::array<float, SineTableSize + 1> t{};
    for (int i = 0; i <= SineTableSize; ++i)
        t[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / SineTableSize));
    return t;
}();

void Finish(std::vector<float>& samples, int channels, int rate, float peak, float fadeInSeconds,
            float fadeOutSeconds) {
    if (samples.empty() || channels <= 0) return;
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    for (int c = 0; c < channels; ++c) {
        // A 15 Hz high-pass removes the offset that asymmetric envelopes leave behind.
        OnePole dc;
        dc.Set(15.0f, static_cast<float>(rate));
        for (size_t i = 0; i < frames; ++i) {
            float& s = samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            s = dc.High(s);
        }
        // The filter starts from zero and takes time to settle, so what offset remains is taken
        // out as a plain mean.
        double mean = 0.0;
        for (size_t i = 0; i < frames; ++i) mean += samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        mean /= static_cast<double>(frames);
        for (size_t i = 0; i < frames; ++i)
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] -= static_cast<float>(mean);
    }
    // Each fade is capped at the clip's length. Its outermost frame is multiplied by 0, so the
    // clip starts and ends at exact silence.
    const size_t fadeIn = std::min(frames, static_cast<size_t>(fadeInSeconds * static_cast<float>(rate)));
    const size_t fadeOut = std::min(frames, static_cast<size_t>(fadeOutSeconds * static_cast<float>(rate)));
    for (size_t i = 0; i < fadeIn; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] *=
                static_cast<float>(i) / static_cast<float>(fadeIn);
    for (size_t i = 0; i < fadeOut; ++i)
        for (int c = 0; c < channels; ++c)
            samples[(frames - 1 - i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] *=
                static_cast<float>(i) / static_cast<float>(fadeOut);
    // Measured after the filter and the fades, so the final peak is exact. One gain for all
    // channels keeps the stereo balance, and near-silence is left alone rather than blown up.
    float maxAbs = 0.0f;
    for (float s : samples) maxAbs = std::max(maxAbs, std::fabs(s));
    if (maxAbs > 1e-9f) {
        const float gain = peak / maxAbs;
        for (float& s : samples) s *= gain;
    }
}

void FinishLoop(std::vector<float>& samples, float peak) {
    if (samples.empty()) return;
    double mean = 0.0;
    for (float s : samples) mean += s;
    mean /= static_cast<double>(samples.size());
    float maxAbs = 0.0f;
    for (float& s : samples) {
        s -= static_cast<float>(mean);
        maxAbs = std::max(maxAbs, std::fabs(s));
    }
    if (maxAbs > 1e-9f)
        for (float& s : samples) s *= peak / maxAbs;
}

}  // namespace Engine::Dsp
