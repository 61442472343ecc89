/*
 * Builds a processor from a parsed call and applies it to a value. Create finds the name in a
 * table of types, accepted dimensions, parameter names and defaults, and stores the parameters by
 * position in a, b and c. Apply reads them back by position, so a table row and its case in the
 * switch must be changed together.
 */
#include "engine/input/InputProcessor.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/input/ControlLayout.h"

namespace Engine {
namespace {

// The max <= min test comes before the division, so an empty range acts as a step instead of
// dividing by 0. With 0.125 and 0.925, a magnitude of 0.525 gives 0.4 / 0.8 = 0.5.
float Deadzone(float magnitude, float min, float max) {
    if (magnitude < min) return 0.0f;
    if (magnitude >= max || max <= min) return 1.0f;
    return (magnitude - min) / (max - min);
}

}  // namespace

glm::vec2 InputProcessor::Apply(glm::vec2 v) const {
    switch (type) {
        case ProcessorType::Scale: return v * a;
        case ProcessorType::ScaleVector2: return {v.x * a, v.y * b};
        case ProcessorType::Invert: return -v;
        // The flags are stored as floats; anything but 0 means true.
        case ProcessorType::InvertVector2: return {a != 0 ? -v.x : v.x, b != 0 ? -v.y : v.y};
        case ProcessorType::Normalize: {
            // a = min, b = max, c = zero
            const float x = v.x;
            // With min -1, max 3 and zero 1, an input of 2 gives 0.5 and 0 gives -0.5. Results are
            // not clamped: 5 gives 2. A side with no width yields 0 rather than a division by 0,
            // which is what inputs below zero get with the default parameters.
            if (x >= c) return {b > c ? (x - c) / (b - c) : 0.0f, 0.0f};
            return {c > a ? -(c - x) / (c - a) : 0.0f, 0.0f};
        }
        case ProcessorType::NormalizeVector2: {
            const float len = std::sqrt(v.x * v.x + v.y * v.y);
            return len > 1e-6f ? v / len : glm::vec2(0.0f);
        }
        // std::clamp is undefined when the low bound exceeds the high one; with max below min both
        // bounds become min.
        case ProcessorType::Clamp: return {std::clamp(v.x, a, std::max(a, b)), std::clamp(v.y, a, std::max(a, b))};
        case ProcessorType::AxisDeadzone: {
            const float m = Deadzone(std::fabs(v.x), a, b);
            return {std::copysign(m, v.x), 0.0f};
        }
        case ProcessorType::StickDeadzone: {
            const float len = std::sqrt(v.x * v.x + v.y * v.y);
            // Avoids 0 / 0 below when the stick is centered and min is 0.
            if (len <= 1e-6f) return glm::vec2(0.0f);
            // Scaling by new length over old keeps the direction.
            return v * (Deadzone(len, a, b) / len);
        }
    }
    return v;
}

bool InputProcessor::Create(const InputCall& call, int dimensions, InputProcessor& out, std::string* outError) {
    struct Kind {
        std::string_view name;
        ProcessorType type;
        int dims;  // 0: either
        std::initializer_list<std::string_view> params;
        float defaults[3];
    };
    static const Kind Kinds[] = {
        {"Scale", ProcessorType::Scale, 0, {"factor"}, {1, 0, 0}},
        {"ScaleVector2", ProcessorType::ScaleVector2, 2, {"x", "y"}, {1, 1, 0}},
        {"Invert", ProcessorType::Invert, 0, {}, {0, 0, 0}},
        {"InvertVector2", ProcessorType::InvertVector2, 2, {"invertX", "invertY"}, {1, 1, 0}},
        {"Normalize", ProcessorType::Normalize, 1, {"min", "max", "zero"}, {0, 1, 0}},
        {"NormalizeVector2", ProcessorType::NormalizeVector2, 2, {}, {0, 0, 0}},
        {"Clamp", ProcessorType::Clamp, 0, {"min", "max"}, {0, 1, 0}},
        {"AxisDeadzone", ProcessorType::AxisDeadzone, 1, {"min", "max"}, {0.125f, 0.925f, 0}},
        {"StickDeadzone", ProcessorType::StickDeadzone, 2, {"min", "max"}, {0.125f, 0.925f, 0}},
    };
    for (const Kind& k : Kinds) {
        if (!EqualsIgnoreCase(k.name, call.name)) continue;
        // Checked before the parameters are read, so a processor in the wrong place is reported as
        // such whatever its arguments.
        if (k.dims != 0 && k.dims != dimensions) {
            if (outError)
                *outError = fmt::format("processor {} works on {} but the value here is {}", k.name,
                                        k.dims == 2 ? "a 2D vector" : "a single axis",
                                        dimensions == 2 ? "a 2D vector" : "a single axis");
            return false;
        }
        // A copy, because parsing overwrites the defaults and the table is shared by all calls.
        float values[3] = {k.defaults[0], k.defaults[1], k.defaults[2]};
        if (!ReadInputCallParameters(call, k.params, values, outError)) return false;
        out.type = k.type;
        out.a = values[0];
        out.b = values[1];
        out.c = values[2];
        return true;
    }
    if (outError)
        *outError = fmt::format(
            "unknown processor \"{}\" (known: Scale, ScaleVector2, Invert, InvertVector2, "
            "Normalize, NormalizeVector2, Clamp, AxisDeadzone, StickDeadzone)",
            call.name);
    return false;
}

}  // namespace Engine
