#pragma once
// The controls of each device kind: names, where their values sit in the device's value array,
// and what kind of control they are. One table per kind, built once.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputTypes.h"

namespace Engine {

// Value offsets. Two-value controls take two consecutive slots (x then y).
namespace MouseControl {
inline constexpr uint16_t Position = 0, Delta = 2, Scroll = 4, LeftButton = 6, RightButton = 7, MiddleButton = 8,
                          ForwardButton = 9, BackButton = 10, ValueCount = 11;
}
namespace GamepadControl {
inline constexpr uint16_t LeftStick = 0, RightStick = 2, Dpad = 4, ButtonSouth = 6, ButtonEast = 7, ButtonWest = 8,
                          ButtonNorth = 9, LeftShoulder = 10, RightShoulder = 11, LeftTrigger = 12, RightTrigger = 13,
                          Start = 14, Select = 15, LeftStickPress = 16, RightStickPress = 17, ValueCount = 18;
}
namespace TouchControl {
inline constexpr int MaxTouches = 10;
// Per touch slot: press, position (2), delta (2).
inline constexpr uint16_t Press = 0, Position = 1, Delta = 3, Stride = 5;
inline constexpr uint16_t ValueCount = MaxTouches * Stride;
inline constexpr uint16_t SlotOffset(int slot) { return static_cast<uint16_t>(slot * Stride); }
}  // namespace TouchControl

// Upper bound of values per device; actions keep one bit per value and device kind.
inline constexpr int MaxControlValues = 128;

struct ControlInfo {
    std::string name;  // canonical spelling used in paths ("leftButton", "touch3/position")
    uint16_t offset = 0;
    uint8_t size = 1;  // 1 or 2 values
    ControlKind kind = ControlKind::Button;
};

class ControlLayout {
public:
    static const ControlLayout& For(DeviceKind kind);

    // Case-insensitive, aliases included ("primaryTouch/position" is "touch0/position").
    const ControlInfo* Find(std::string_view name) const;
    const ControlInfo* AtOffset(uint16_t offset) const;
    std::span<const ControlInfo> Controls() const { return _controls; }
    // Controls cleared at the start of every frame.
    std::span<const uint16_t> DeltaControls() const { return _deltas; }
    uint16_t ValueCount() const { return _valueCount; }
    DeviceKind Kind() const { return _kind; }

private:
    explicit ControlLayout(DeviceKind kind);
    void Add(std::string name, uint16_t offset, uint8_t size, ControlKind kind);
    void Alias(std::string alias, std::string_view target);

    DeviceKind _kind;
    std::vector<ControlInfo> _controls;
    std::vector<std::pair<std::string, uint16_t>> _aliases;  // alias -> index into _controls
    std::vector<int16_t> _byOffset;
    std::vector<uint16_t> _deltas;
    uint16_t _valueCount = 0;
};

// Case-insensitive ASCII comparison (paths and names in descriptions ignore case).
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace Engine
