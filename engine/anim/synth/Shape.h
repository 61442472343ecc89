#pragma once
// Small curve shapes the generators build motion from. Every shape has continuous slope at
// its joins, since a kink in a joint curve reads on screen as a jerk.
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/MathUtil.h"

namespace Engine::Synth {

inline constexpr float Pi = 3.14159265358979f;
inline constexpr float TwoPi = 2.0f * Pi;

inline float Frac(float x) { return x - std::floor(x); }
inline float Saturate(float x) { return std::clamp(x, 0.0f, 1.0f); }
// Cubic ease in and out over 0..1.
inline float Smooth(float x) {
    x = Saturate(x);
    return x * x * (3.0f - 2.0f * x);
}
// Minimum-jerk ease: zero speed and acceleration at both ends, as a reaching hand or a
// swinging foot moves.
inline float MinJerk(float x) {
    x = Saturate(x);
    return x * x * x * (10.0f + x * (-15.0f + 6.0f * x));
}
// 0 at both ends, 1 at `peak`, flat at the ends.
inline float Bump(float x, float peak = 0.5f) {
    x = Saturate(x);
    peak = std::clamp(peak, 0.05f, 0.95f);
    const float k = std::log(0.5f) / std::log(peak);
    const float s = std::sin(Pi * std::pow(x, k));
    return s * s;
}
// Rises over [a0, a1], holds 1, falls over [b0, b1].
inline float Window(float x, float a0, float a1, float b0, float b1) {
    const float up = a1 > a0 ? Smooth((x - a0) / (a1 - a0)) : (x >= a0 ? 1.0f : 0.0f);
    const float down = b1 > b0 ? 1.0f - Smooth((x - b0) / (b1 - b0)) : (x < b0 ? 1.0f : 0.0f);
    return std::min(up, down);
}
inline float Cycle(float phase) { return std::cos(TwoPi * phase); }
inline float CycleSin(float phase) { return std::sin(TwoPi * phase); }
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }

inline glm::quat Euler(float x, float y, float z) { return Math::Euler(x, y, z); }
inline glm::quat Yaw(float degrees) { return Math::AngleAxis(degrees, glm::vec3(0, 1, 0)); }
inline glm::quat Pitch(float degrees) { return Math::AngleAxis(degrees, glm::vec3(1, 0, 0)); }
inline glm::quat Roll(float degrees) { return Math::AngleAxis(degrees, glm::vec3(0, 0, 1)); }

}  // namespace Engine::Synth
