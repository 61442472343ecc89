/*
 * Builds one table per device kind that maps control names to places in the device's flat array of
 * values. The constructor fills it through Add, which also keeps the offset index, the delta list
 * and the value count in step, and through Alias, which gives extra names to controls already
 * added. After that a table is read-only, so pointers returned by Find and AtOffset stay good for
 * as long as the tables live.
 */
#include "engine/input/ControlLayout.h"

#include <cctype>

#include "engine/input/Key.h"

namespace Engine {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // std::tolower is undefined for negative values other than EOF, so each char goes through
    // unsigned char first.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const ControlLayout& ControlLayout::For(DeviceKind kind) {
    // Built on the first call, which C++ makes thread-safe for a local static. The entries must
    // stand in the order of DeviceKind's values, because the kind itself is the index.
    static const ControlLayout Layouts[DeviceKindCount] = {
        ControlLayout(DeviceKind::Keyboard), ControlLayout(DeviceKind::Mouse), ControlLayout(DeviceKind::Gamepad),
        ControlLayout(DeviceKind::Touchscreen)};
    return Layouts[static_cast<int>(kind)];
}

ControlLayout::ControlLayout(DeviceKind kind) : _kind(kind) {
    switch (kind) {
        case DeviceKind::Keyboard:
            // A key's number is its offset, so a keyboard's values can be indexed by Key directly.
            for (int k = 0; k < KeyCount; ++k)
                Add(std::string(KeyName(static_cast<Key>(k))), static_cast<uint16_t>(k), 1, ControlKind::Button);
            // Aliases come after the controls, since Alias looks its target up among those already
            // added. Here "digit5" becomes another name for "5".
            for (int d = 0; d <= 9; ++d) Alias("digit" + std::to_string(d), std::to_string(d));
            Alias("ctrl", "leftCtrl");
            Alias("shift", "leftShift");
            Alias("alt", "leftAlt");
            break;
        case DeviceKind::Mouse:
            Add("position", MouseControl::Position, 2, ControlKind::Position);
            Add("delta", MouseControl::Delta, 2, ControlKind::Delta);
            Add("scroll", MouseControl::Scroll, 2, ControlKind::Delta);
            Add("leftButton", MouseControl::LeftButton, 1, ControlKind::Button);
            Add("rightButton", MouseControl::RightButton, 1, ControlKind::Button);
            Add("middleButton", MouseControl::MiddleButton, 1, ControlKind::Button);
            Add("forwardButton", MouseControl::ForwardButton, 1, ControlKind::Button);
            Add("backButton", MouseControl::BackButton, 1, ControlKind::Button);
            Alias("press", "leftButton");
            break;
        case DeviceKind::Gamepad:
            Add("leftStick", GamepadControl::LeftStick, 2, ControlKind::Stick);
            Add("rightStick", GamepadControl::RightStick, 2, ControlKind::Stick);
            Add("dpad", GamepadControl::Dpad, 2, ControlKind::Stick);
            Add("buttonSouth", GamepadControl::ButtonSouth, 1, ControlKind::Button);
            Add("buttonEast", GamepadControl::ButtonEast, 1, ControlKind::Button);
            Add("buttonWest", GamepadControl::ButtonWest, 1, ControlKind::Button);
            Add("buttonNorth", GamepadControl::ButtonNorth, 1, ControlKind::Button);
            Add("leftShoulder", GamepadControl::LeftShoulder, 1, ControlKind::Button);
            Add("rightShoulder", GamepadControl::RightShoulder, 1, ControlKind::Button);
            Add("leftTrigger", GamepadControl::LeftTrigger, 1, ControlKind::Axis);
            Add("rightTrigger", GamepadControl::RightTrigger, 1, ControlKind::Axis);
            Add("start", GamepadControl::Start, 1, ControlKind::Button);
            Add("select", GamepadControl::Select, 1, ControlKind::Button);
            Add("leftStickPress", GamepadControl::LeftStickPress, 1, ControlKind::Button);
            Add("rightStickPress", GamepadControl::RightStickPress, 1, ControlKind::Button);
            break;
        case DeviceKind::Touchscreen:
            for (int t = 0; t < TouchControl::MaxTouches; ++t) {
                const std::string touch = "touch" + std::to_string(t);
                // Each touch takes five consecutive values. For touch 3 the base is 15: press at
                // 15, position at 16 and 17, delta at 18 and 19.
                const uint16_t base = TouchControl::SlotOffset(t);
                Add(touch + "/press", base + TouchControl::Press, 1, ControlKind::Button);
                Add(touch + "/position", base + TouchControl::Position, 2, ControlKind::Position);
                Add(touch + "/delta", base + TouchControl::Delta, 2, ControlKind::Delta);
            }
            // Touch 0 also answers to the "primaryTouch/" names and to the bare part names, so
            // "press" and "primaryTouch/press" both give "touch0/press".
            for (std::string_view part : {"press", "position", "delta"}) {
                Alias("primaryTouch/" + std::string(part), "touch0/" + std::string(part));
                Alias(std::string(part), "touch0/" + std::string(part));
            }
            break;
    }
}

void ControlLayout::Add(std::string name, uint16_t offset, uint8_t size, ControlKind kind) {
    _controls.push_back({std::move(name), offset, size, kind});
    const uint16_t end = static_cast<uint16_t>(offset + size);
    if (end > _valueCount) _valueCount = end;
    // New slots start at -1, and just the first slot of a control gets its index. After the
    // mouse's "position" (offset 0, size 2) the index holds 0, -1, so offset 1 finds nothing.
    if (static_cast<int>(_byOffset.size()) < end) _byOffset.resize(end, -1);
    _byOffset[offset] = static_cast<int16_t>(_controls.size() - 1);
    // The list holds indices into _controls, not value offsets.
    if (kind == ControlKind::Delta) _deltas.push_back(static_cast<uint16_t>(_controls.size() - 1));
}

void ControlLayout::Alias(std::string alias, std::string_view target) {
    // The target is matched with exact case, and a target that isn't there adds no alias and gives
    // no error.
    for (size_t i = 0; i < _controls.size(); ++i)
        if (_controls[i].name == target) _aliases.emplace_back(std::move(alias), static_cast<uint16_t>(i));
}

const ControlInfo* ControlLayout::Find(std::string_view name) const {
    // Control names are tried before aliases, so a real name wins over an alias spelled the same.
    // Both are linear scans.
    for (const ControlInfo& c : _controls)
        if (EqualsIgnoreCase(c.name, name)) return &c;
    for (const auto& [alias, index] : _aliases)
        if (EqualsIgnoreCase(alias, name)) return &_controls[index];
    return nullptr;
}

const ControlInfo* ControlLayout::AtOffset(uint16_t offset) const {
    // Null past the end of the table, for a gap, and for the second value of a two-value control.
    if (offset >= _byOffset.size() || _byOffset[offset] < 0) return nullptr;
    return &_controls[static_cast<size_t>(_byOffset[offset])];
}

}  // namespace Engine
