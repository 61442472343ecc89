#pragma once
// Position in window pixels with the origin at the bottom-left and y up; delta in pixels with
// y up; scroll in wheel units, 120 to a notch, wheel up positive (a precise touchpad scroll
// sends fractions of a notch).
#include "engine/input/ControlLayout.h"
#include "engine/input/InputDevice.h"

namespace Engine {

enum class MouseButton : uint8_t { Left, Right, Middle, Forward, Back };

class Mouse : public InputDevice {
public:
    static constexpr float ScrollUnitsPerNotch = 120.0f;

    Mouse(InputSystem& system, int id, std::string name, bool isVirtual);

    glm::vec2 Position() const { return Pair(MouseControl::Position); }
    glm::vec2 Delta() const { return Pair(MouseControl::Delta); }
    glm::vec2 Scroll() const { return Pair(MouseControl::Scroll); }
    bool IsPressed(MouseButton button) const { return InputDevice::IsPressed(Offset(button)); }
    bool WasPressedThisFrame(MouseButton button) const { return InputDevice::WasPressedThisFrame(Offset(button)); }
    bool WasReleasedThisFrame(MouseButton button) const { return InputDevice::WasReleasedThisFrame(Offset(button)); }

    void MoveTo(glm::vec2 position, InputSource source = InputSource::Code);
    void AddDelta(glm::vec2 delta, InputSource source = InputSource::Code);
    void AddScroll(glm::vec2 scroll, InputSource source = InputSource::Code);
    void Press(MouseButton button, InputSource source = InputSource::Code);
    void Release(MouseButton button, InputSource source = InputSource::Code);

    static ControlPath PathOf(uint16_t offset);

private:
    static uint16_t Offset(MouseButton b) {
        return static_cast<uint16_t>(MouseControl::LeftButton + static_cast<int>(b));
    }
    glm::vec2 Pair(uint16_t offset) const { return {Value(offset), Value(offset + 1)}; }
};

}  // namespace Engine
