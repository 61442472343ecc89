/*
 * Presents the generic device's value slots by Key: queries go straight to the base class by slot,
 * while Press and Release go through a control path and the queue.
 */
#pragma once
#include "engine/input/InputDevice.h"
#include "engine/input/Key.h"

namespace Engine {

class Keyboard : public InputDevice {
public:
    Keyboard(InputSystem& system, int id, std::string name, bool isVirtual);

    bool IsPressed(Key key) const { return InputDevice::IsPressed(Offset(key)); }
    bool WasPressedThisFrame(Key key) const { return InputDevice::WasPressedThisFrame(Offset(key)); }
    bool WasReleasedThisFrame(Key key) const { return InputDevice::WasReleasedThisFrame(Offset(key)); }

    void Press(Key key, InputSource source = InputSource::Code);
    void Release(Key key, InputSource source = InputSource::Code);

    static ControlPath PathOf(Key key);

private:
    // The slot is the enum value itself, with no table between.
    static uint16_t Offset(Key key) { return static_cast<uint16_t>(key); }
};

}  // namespace Engine
