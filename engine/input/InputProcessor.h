#pragma once
// Processors shape a binding's (or an action's) value after it is read:
//   Scale(factor=1)                       v * factor (both axes of a vector)
//   ScaleVector2(x=1,y=1)                 (v.x * x, v.y * y)
//   Invert                                -v
//   InvertVector2(invertX=true,invertY=true)
//   Normalize(min=0,max=1,zero=0)         [zero, max] to [0, 1] and [min, zero] to [-1, 0]
//   NormalizeVector2                      unit length (zero stays zero)
//   Clamp(min=0,max=1)                    per axis
//   AxisDeadzone(min=0.125,max=0.925)     |v| below min is 0, above max is 1, rescaled between
//   StickDeadzone(min=0.125,max=0.925)    the same on the length of a vector
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "engine/input/InputCall.h"

namespace Engine {

enum class ProcessorType : uint8_t {
    Scale,
    ScaleVector2,
    Invert,
    InvertVector2,
    Normalize,
    NormalizeVector2,
    Clamp,
    AxisDeadzone,
    StickDeadzone
};

struct InputProcessor {
    ProcessorType type = ProcessorType::Scale;
    float a = 1, b = 1, c = 0;

    glm::vec2 Apply(glm::vec2 value) const;

    // `dimensions` is what the processor will see (1 or 2); a vector processor on a single axis
    // (or the reverse) is an error, not a silent no-op.
    static bool Create(const InputCall& call, int dimensions, InputProcessor& out, std::string* outError);
};

}  // namespace Engine
