/*
 * Presents one gamepad through typed sticks, triggers and buttons on top of InputDevice's flat
 * array of values. The reading methods turn an enum into an offset with Offset and pass it to the
 * base class, while the setters take the same enums plus an InputSource that defaults to Code.
 */
#pragma once
// Sticks in [-1, 1] with y up (hardware dead zones are applied by the backend, so an on-screen
// stick's smallest push still counts); triggers in [0, 1].
#include "engine/input/ControlLayout.h"
#include "engine/input/InputDevice.h"

namespace Engine {

enum class GamepadStick : uint8_t { Left, Right, Dpad };
enum class GamepadTrigger : uint8_t { Left, Right };
enum class GamepadButton : uint8_t {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    Start,
    Select,
    LeftStickPress,
    RightStickPress
};

class Gamepad : public InputDevice {
public:
    Gamepad(InputSystem& system, int id, std::string name, bool isVirtual);

    glm::vec2 LeftStick() const { return Stick(GamepadStick::Left); }
    glm::vec2 RightStick() const { return Stick(GamepadStick::Right); }
    glm::vec2 Stick(GamepadStick stick) const;
    float Trigger(GamepadTrigger trigger) const { return Value(Offset(trigger)); }
    // The InputDevice qualifier is required, because this overload hides the base function of the
    // same name and a uint16_t does not convert to a scoped enum.
    bool IsPressed(GamepadButton button) const { return InputDevice::IsPressed(Offset(button)); }
    bool WasPressedThisFrame(GamepadButton button) const { return InputDevice::WasPressedThisFrame(Offset(button)); }

    void SetStick(GamepadStick stick, glm::vec2 value, InputSource source = InputSource::Code);
    void SetTrigger(GamepadTrigger trigger, float value, InputSource source = InputSource::Code);
    void Press(GamepadButton button, InputSource source = InputSource::Code);
    void Release(GamepadButton button, InputSource source = InputSource::Code);

    static ControlPath PathOf(uint16_t offset);
    static uint16_t Offset(GamepadButton button);
    // Overloading on the enum type keeps equal values apart: Left is 0 both as a stick and as a
    // trigger.
    static uint16_t Offset(GamepadStick stick);
    static uint16_t Offset(GamepadTrigger trigger);
};

}  // namespace Engine
