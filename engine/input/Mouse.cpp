/*
 * Feeds the mouse's position, buttons, motion and scroll into the input queue, each addressed by
 * its offset in the mouse layout. Position and buttons replace the old value, while motion and
 * scroll are queued as deltas.
 */
#include "engine/input/Mouse.h"

namespace Engine {

Mouse::Mouse(InputSystem& system, int id, std::string name, bool isVirtual)
    : InputDevice(system, DeviceKind::Mouse, id, std::move(name), isVirtual) {}

ControlPath Mouse::PathOf(uint16_t offset) {
    const ControlInfo* info = ControlLayout::For(DeviceKind::Mouse).AtOffset(offset);
    ControlPath p;
    p.device = DeviceKind::Mouse;
    p.offset = offset;
    // An offset the layout does not list is treated as a single button value.
    p.size = info ? info->size : 1;
    p.kind = info ? info->kind : ControlKind::Button;
    return p;
}

void Mouse::MoveTo(glm::vec2 position, InputSource source) {
    QueueValue(PathOf(MouseControl::Position), position, source);
}
void Mouse::AddDelta(glm::vec2 delta, InputSource source) { QueueDelta(PathOf(MouseControl::Delta), delta, source); }
void Mouse::AddScroll(glm::vec2 scroll, InputSource source) {
    QueueDelta(PathOf(MouseControl::Scroll), scroll, source);
}
// A button has one value, so the second component is just filler.
void Mouse::Press(MouseButton button, InputSource source) { QueueValue(PathOf(Offset(button)), {1.0f, 0.0f}, source); }
void Mouse::Release(MouseButton button, InputSource source) {
    QueueValue(PathOf(Offset(button)), {0.0f, 0.0f}, source);
}

}  // namespace Engine
