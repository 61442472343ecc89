/*
 * Turns a pointer drag into a stick value and a knob offset, both cleared when the pointer lifts
 * or the control is disabled.
 */
#include "engine/input/OnScreenStick.h"

#include <cmath>

#include "engine/core/Reflection.h"

namespace Engine {

SANDBOX_DESCRIBE(OnScreenStick) { t.Base<OnScreenControl>().Field("_movementRange", &OnScreenStick::_movementRange); }

void OnScreenStick::OnPointerDown(glm::vec2 position) {
    _pointerStart = position;
    _held = true;
    OnDrag(position);
}

void OnScreenStick::OnDrag(glm::vec2 position) {
    if (!_held) return;
    glm::vec2 offset = position - _pointerStart;
    const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    // Also keeps the divisions below from dividing by zero.
    if (_movementRange <= 0.0f) return;
    // With a range of 50, an offset of (60, 80) has length 100, shrinks to (30, 40) and sends
    // (0.6, 0.8).
    if (length > _movementRange) offset *= _movementRange / length;
    _knobOffset = offset;
    SendValueToControl(offset / _movementRange);
}

void OnScreenStick::OnPointerUp() {
    _held = false;
    _knobOffset = glm::vec2(0.0f);
    SendValueToControl(glm::vec2(0.0f));
}

void OnScreenStick::OnDisable() {
    _held = false;
    _knobOffset = glm::vec2(0.0f);
    OnScreenControl::OnDisable();
}

}  // namespace Engine
