#pragma once
// Small signal-processing pieces for the sound synthesiser. Everything is deterministic:
// noise comes from a seeded generator, never from the game's Random.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Engine::Dsp {

inline constexpr float Pi = 3.14159265358979f;
inline constexpr float TwoPi = 6.28318530717959f;

// Deterministic white noise in [-1, 1].
class Noise {
public:
    explicit Noise(uint32_t seed = 0x9E3779B9u) : _state(seed ? seed : 1u) {}
    float Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<float>(_state) * (2.0f / 4294967295.0f) - 1.0f;
    }
    // Uniform in [0, 1).
    float Unit() { return (Next() + 1.0f) * 0.5f * 0.9999999f; }

private:
    uint32_t _state;
};

// Sine from a table: the music renders millions of oscillator samples and std::sin is the cost.
inline constexpr int SineTableSize = 4096;
extern const std::array<float, SineTableSize + 1> SineTable;
inline float Sine(float phase01) {
    phase01 -= std::floor(phase01);
    const float x = phase01 * static_cast<float>(SineTableSize);
    int i = static_cast<int>(x);
    if (i >= SineTableSize) i = SineTableSize - 1;
    const float f = x - static_cast<float>(i);
    const float a = SineTable[static_cast<size_t>(i)];
    return a + (SineTable[static_cast<size_t>(i) + 1] - a) * f;
}

inline float MidiToHz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }
inline float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

// One-pole low-pass; `Set` takes the cut-off in Hz.
class OnePole {
public:
    void Set(float cutoffHz, float rate) { _a = 1.0f - std::exp(-TwoPi * cutoffHz / rate); }
    float Low(float x) { return _y += _a * (x - _y); }
    float High(float x) { return x - Low(x); }
    void Reset(float value = 0.0f) { _y = value; }

private:
    float _a = 1.0f;
    float _y = 0.0f;
};

// State-variable filter (topology-preserving form: stable under fast cut-off sweeps).
class Svf {
public:
    void Set(float cutoffHz, float q, float rate) {
        const float fc = std::fmin(cutoffHz, rate * 0.45f);
        _g = std::tan(Pi * fc / rate);
        _k = 1.0f / std::fmax(q, 0.05f);
        _a1 = 1.0f / (1.0f + _g * (_g + _k));
    }
    // Runs one sample; read Low/Band/High after.
    void Process(float x) {
        const float v3 = x - _ic2;
        const float v1 = _a1 * _ic1 + _g * _a1 * v3;
        const float v2 = _ic2 + _g * v1;
        _ic1 = 2.0f * v1 - _ic1;
        _ic2 = 2.0f * v2 - _ic2;
        _low = v2;
        _band = v1;
        _high = x - _k * v1 - v2;
    }
    float Low(float x) {
        Process(x);
        return _low;
    }
    float Band(float x) {
        Process(x);
        return _band;
    }
    float High(float x) {
        Process(x);
        return _high;
    }
    void Reset() { _ic1 = _ic2 = 0.0f; }

private:
    float _g = 0.1f, _k = 1.0f, _a1 = 1.0f;
    float _ic1 = 0.0f, _ic2 = 0.0f;
    float _low = 0.0f, _band = 0.0f, _high = 0.0f;
};

// Band-limited sawtooth and pulse (polyBLEP): no aliasing whistle on high notes.
inline float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

class Oscillator {
public:
    void SetFrequency(float hz, float rate) { _dt = hz / rate; }
    void SetPhase(float phase01) { _phase = phase01; }
    float Phase() const { return _phase; }
    float Saw() {
        float v = 2.0f * _phase - 1.0f - PolyBlep(_phase, _dt);
        Advance();
        return v;
    }
    float Pulse(float width = 0.5f) {
        float v = _phase < width ? 1.0f : -1.0f;
        v += PolyBlep(_phase, _dt);
        float shifted = _phase + (1.0f - width);
        if (shifted >= 1.0f) shifted -= 1.0f;
        v -= PolyBlep(shifted, _dt);
        Advance();
        return v;
    }
    float Triangle() {
        const float v = 1.0f - 4.0f * std::fabs(_phase - 0.5f);
        Advance();
        return v;
    }
    float SineWave() {
        const float v = Sine(_phase);
        Advance();
        return v;
    }

private:
    void Advance() {
        _phase += _dt;
        while (_phase >= 1.0f) _phase -= 1.0f;
        while (_phase < 0.0f) _phase += 1.0f;
    }
    float _phase = 0.0f;
    float _dt = 0.0f;
};

// Exponential decay with a short linear attack; `time` in seconds since the note began.
inline float AttackDecay(float time, float attack, float decay) {
    if (time < 0.0f) return 0.0f;
    if (time < attack) return time / attack;
    return std::exp(-(time - attack) / decay);
}

// Attack, hold at full level until `release` starts, then release; a note that never clicks.
inline float Adsr(float time, float attack, float decay, float sustain, float noteLength, float release) {
    if (time < 0.0f) return 0.0f;
    auto held = [&](float t) {
        if (t < attack) return t / attack;
        return sustain + (1.0f - sustain) * std::exp(-(t - attack) / decay);
    };
    if (time < noteLength) return held(time);
    const float r = time - noteLength;
    if (r >= release) return 0.0f;
    return held(noteLength) * (1.0f - r / release);
}

inline float SoftClip(float x) { return std::tanh(x); }

// Removes DC, fades the ends (no click when the clip starts or stops) and scales the peak to
// `peak`. The fade-in is short enough to keep gunshot transients sharp.
void Finish(std::vector<float>& samples, int channels, int rate, float peak, float fadeInSeconds = 0.001f,
            float fadeOutSeconds = 0.01f);
// For loops: no filter start-up and no fades (either would put a seam at the loop point);
// only the mean is removed and the peak scaled.
void FinishLoop(std::vector<float>& samples, float peak);

}  // namespace Engine::Dsp
