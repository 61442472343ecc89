/*
 * Describes each key as a one-value button path and queues presses and releases on it, so a key's
 * state changes when the queue is applied, not at the call.
 */
#include "engine/input/Keyboard.h"

#include "engine/input/ControlLayout.h"

namespace Engine {

// Each key takes one value slot.
static_assert(KeyCount <= MaxControlValues, "raise MaxControlValues for the keyboard");

Keyboard::Keyboard(InputSystem& system, int id, std::string name, bool isVirtual)
    : InputDevice(system, DeviceKind::Keyboard, id, std::move(name), isVirtual) {}

ControlPath Keyboard::PathOf(Key key) {
    ControlPath p;
    p.device = DeviceKind::Keyboard;
    p.kind = ControlKind::Button;
    p.offset = Offset(key);
    p.size = 1;
    return p;
}

void Keyboard::Press(Key key, InputSource source) { QueueValue(PathOf(key), {1.0f, 0.0f}, source); }
void Keyboard::Release(Key key, InputSource source) { QueueValue(PathOf(key), {0.0f, 0.0f}, source); }

}  // namespace Engine
