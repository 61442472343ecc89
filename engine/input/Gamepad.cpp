/*
 * Gives a gamepad's buttons, sticks and triggers typed access on top of the generic device values.
 * The Offset overloads map each enum to its slot in the gamepad layout, and PathOf makes a
 * ControlPath from that slot. Stick reads the values directly, while the setters pass a path and a
 * value to QueueValue instead of writing the values themselves.
 */
#include "engine/input/Gamepad.h"

namespace Engine {

Gamepad::Gamepad(InputSystem& system, int id, std::string name, bool isVirtual)
    : InputDevice(system, DeviceKind::Gamepad, id, std::move(name), isVirtual) {}

uint16_t Gamepad::Offset(GamepadButton button) {
    switch (button) {
        case GamepadButton::South: return GamepadControl::ButtonSouth;
        case GamepadButton::East: return GamepadControl::ButtonEast;
        case GamepadButton::West: return GamepadControl::ButtonWest;
        case GamepadButton::North: return GamepadControl::ButtonNorth;
        case GamepadButton::LeftShoulder: return GamepadControl::LeftShoulder;
        case GamepadButton::RightShoulder: return GamepadControl::RightShoulder;
        case GamepadButton::Start: return GamepadControl::Start;
        case GamepadButton::Select: return GamepadControl::Select;
        case GamepadButton::LeftStickPress: return GamepadControl::LeftStickPress;
        case GamepadButton::RightStickPress: return GamepadControl::RightStickPress;
    }
    // Reached for a number outside the enum, which then counts as South.
    return GamepadControl::ButtonSouth;
}

uint16_t Gamepad::Offset(GamepadStick stick) {
    switch (stick) {
        case GamepadStick::Left: return GamepadControl::LeftStick;
        case GamepadStick::Right: return GamepadControl::RightStick;
        // The d-pad is a two-value stick here, so it is set through SetStick and has no entry
        // among the buttons.
        case GamepadStick::Dpad: return GamepadControl::Dpad;
    }
    return GamepadControl::LeftStick;
}

uint16_t Gamepad::Offset(GamepadTrigger trigger) {
    return trigger == GamepadTrigger::Left ? GamepadControl::LeftTrigger : GamepadControl::RightTrigger;
}

ControlPath Gamepad::PathOf(uint16_t offset) {
    const ControlInfo* info = ControlLayout::For(DeviceKind::Gamepad).AtOffset(offset);
    // The component keeps its default, Whole, so a stick's path covers both x and y. The offset
    // must be a control's first slot: 2 gives the right stick with size 2, but 3 would give a
    // one-value button.
    ControlPath p;
    p.device = DeviceKind::Gamepad;
    p.offset = offset;
    p.size = info ? info->size : 1;
    p.kind = info ? info->kind : ControlKind::Button;
    return p;
}

glm::vec2 Gamepad::Stick(GamepadStick stick) const {
    const uint16_t o = Offset(stick);
    // y sits right after x, so the right stick is read from slots 2 and 3.
    return {Value(o), Value(o + 1)};
}

void Gamepad::SetStick(GamepadStick stick, glm::vec2 value, InputSource source) {
    QueueValue(PathOf(Offset(stick)), value, source);
}
void Gamepad::SetTrigger(GamepadTrigger trigger, float value, InputSource source) {
    // One-value controls carry their value in x; y is ignored when the path is written.
    QueueValue(PathOf(Offset(trigger)), {value, 0.0f}, source);
}
void Gamepad::Press(GamepadButton button, InputSource source) {
    QueueValue(PathOf(Offset(button)), {1.0f, 0.0f}, source);
}
void Gamepad::Release(GamepadButton button, InputSource source) {
    // Uses the same path as Press with 0 in place of 1, so a release clears the slot that the
    // press set.
    QueueValue(PathOf(Offset(button)), {0.0f, 0.0f}, source);
}

}  // namespace Engine
