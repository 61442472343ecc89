#pragma once
// A control named by path: "<Keyboard>/space", "<Gamepad>/rightStick/up",
// "<Touchscreen>/touch0/position". Parsing resolves the name to the control's place in the
// device's values once, so reading a bound control every frame is two array loads.
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/input/InputTypes.h"

namespace Engine {

struct ControlPath {
    DeviceKind device = DeviceKind::Keyboard;
    ControlKind kind = ControlKind::Button;  // of the base control
    ControlComponent component = ControlComponent::Whole;
    uint16_t offset = 0;  // first value of the base control
    uint8_t size = 1;     // values of the base control

    // Values the path reads: 1 for buttons, axes and single components, 2 for whole vectors.
    int Dimensions() const { return component == ControlComponent::Whole ? size : 1; }
    // The base control's values are reset every frame (mouse delta and scroll, touch delta).
    bool IsDelta() const { return kind == ControlKind::Delta; }

    // Reads the path's value from a device's values (x holds one-dimensional values).
    glm::vec2 Read(const float* values) const;
    // Writes `value` through the path into a device's values. A direction writes its own
    // half of the axis: releasing "dpad/up" leaves a held "dpad/down" alone.
    void Write(float* values, glm::vec2 value) const;

    // Canonical spelling, e.g. "<Mouse>/scroll/down".
    std::string ToString() const;
    bool operator==(const ControlPath&) const = default;

    // False with a message naming what is wrong ("unknown control \"jmup\" on <Keyboard>").
    static bool TryParse(std::string_view text, ControlPath& outPath, std::string* outError = nullptr);
};

}  // namespace Engine
