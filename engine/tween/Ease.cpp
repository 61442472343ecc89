/*
 * Turns an ease and a time fraction into eased progress, and converts eases to and from their
 * names. Evaluate settles both ends of the range before its switch, so the curve formulas see only
 * fractions strictly between 0 and 1. The name table is indexed by the enum's value, which ties
 * its order to the declaration of Ease. Parsing folds both the input and the table entries to one
 * spelling before comparing them.
 */
#include "engine/tween/Ease.h"

#include "engine/core/Reflection.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace Engine {
namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float BackOvershoot = 1.70158f;

// Four parabolas with the same steepness, each shifted to its own lowest point. Neighbours meet at
// 1: at t = 2/2.75 the second arc gives 7.5625 * (0.5/2.75)^2 + 0.75 = 0.25 + 0.75 = 1. Changing
// one constant alone opens a jump between arcs.
float OutBounce(float t) {
    constexpr float N = 7.5625f;
    constexpr float D = 2.75f;
    if (t < 1.0f / D) return N * t * t;
    if (t < 2.0f / D) {
        t -= 1.5f / D;
        return N * t * t + 0.75f;
    }
    if (t < 2.5f / D) {
        t -= 2.25f / D;
        return N * t * t + 0.9375f;
    }
    t -= 2.625f / D;
    return N * t * t + 0.984375f;
}

float InPower(float t, int power) {
    float r = t;
    for (int i = 1; i < power; ++i) r *= t;
    return r;
}
float OutPower(float t, int power) { return 1.0f - InPower(1.0f - t, power); }
// Two half-size copies of the power curve, the second mirrored, meeting at 0.5. With power 2, t =
// 0.25 gives 0.125 and t = 0.75 gives 0.875.
float InOutPower(float t, int power) {
    return t < 0.5f ? 0.5f * InPower(2.0f * t, power) : 1.0f - 0.5f * InPower(2.0f - 2.0f * t, power);
}

constexpr std::array<std::string_view, EaseCount> Names = {
    "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",   "InCubic",
    "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",      "OutBack",
    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce",
};

std::string Folded(std::string_view name) {
    std::string out;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a non-ASCII char can be.
    for (char c : name)
        if (c != '-' && c != '_' && c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Ease fields in content files (a panel's show and hide eases) are written by name.

float Evaluate(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;  // also maps NaN to the start
    // The exact end matters for curves that only come close to it: OutExpo's formula gives 1 -
    // 2^-10, about 0.999, at t = 1.
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * Pi * 0.5f);
        case Ease::OutSine: return std::sin(t * Pi * 0.5f);
        case Ease::InOutSine: return 0.5f * (1.0f - std::cos(Pi * t));
        case Ease::InQuad: return InPower(t, 2);
        case Ease::OutQuad: return OutPower(t, 2);
        case Ease::InOutQuad: return InOutPower(t, 2);
        case Ease::InCubic: return InPower(t, 3);
        case Ease::OutCubic: return OutPower(t, 3);
        case Ease::InOutCubic: return InOutPower(t, 3);
        case Ease::InQuart: return InPower(t, 4);
        case Ease::OutQuart: return OutPower(t, 4);
        case Ease::InOutQuart: return InOutPower(t, 4);
        case Ease::InQuint: return InPower(t, 5);
        case Ease::OutQuint: return OutPower(t, 5);
        case Ease::InOutQuint: return InOutPower(t, 5);
        case Ease::InExpo: return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t))
                            : 0.5f * (std::sqrt(1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t)) + 1.0f);
        // Negative until t passes 1.70158 / 2.70158, about 0.63, with a lowest value near -0.1
        // around t = 0.42.
        case Ease::InBack: return t * t * ((BackOvershoot + 1.0f) * t - BackOvershoot);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + u * u * ((BackOvershoot + 1.0f) * u + BackOvershoot);
        }
        case Ease::InOutBack: {
            // Each half is scaled by 0.5, which would halve the overshoot too; the larger
            // constant, about 2.59, keeps the dip near 0.1.
            constexpr float S = BackOvershoot * 1.525f;
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return 0.5f * (u * u * ((S + 1.0f) * u - S));
            }
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * ((S + 1.0f) * u + S) + 2.0f);
        }
        case Ease::InElastic: {
            constexpr float C = 2.0f * Pi / 3.0f;
            // The sine repeats every 0.3 of t while its amplitude grows towards 1. At t = 1 the
            // angle is -0.75 * C = -Pi/2, so the product comes to 1.
            return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * C);
        }
        case Ease::OutElastic: {
            constexpr float C = 2.0f * Pi / 3.0f;
            return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * C) + 1.0f;
        }
        case Ease::InOutElastic: {
            constexpr float C = 2.0f * Pi / 4.5f;
            // Both halves give 0.5 at t = 0.5, where the angle is -1.125 * C = -Pi/2.
            return t < 0.5f ? -0.5f * std::exp2(20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * C)
                            : 0.5f * std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * C) + 1.0f;
        }
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
    }
    // Reached only by a value that is no enumerator, such as a bad cast; it then runs as Linear.
    return t;
}

std::optional<Ease> ParseEase(std::string_view name) {
    const std::string folded = Folded(name);
    for (int i = 0; i < EaseCount; ++i)
        if (Folded(Names[static_cast<size_t>(i)]) == folded) return static_cast<Ease>(i);
    return std::nullopt;
}

std::string_view EaseName(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    // An out-of-range value is named after the curve that Evaluate falls back to.
    return i < Names.size() ? Names[i] : std::string_view("Linear");
}

}  // namespace Engine
