/*
 * Measures the finger's height from an origin chosen by the behaviour, clamps it, places the knob
 * and sends the value. A press alone sends nothing; the first drag does.
 */
#include "game/input/OnScreen1dStick.h"

#include <algorithm>

SANDBOX_DESCRIBE(OnScreen1dStick) { t.Base<OnScreenPad>(); }

void OnScreen1dStick::Begin(glm::vec2) {}

void OnScreen1dStick::Move(glm::vec2 local) {
    const bool exact = behaviour == OnScreenBehaviour::ExactPositionWithStaticOrigin;
    const float from = exact ? _startPos.y : _pointerDownPos.y;
    const float value = std::clamp(local.y - from, -movementRange, movementRange);
    // With a range of 50, a press at 20 dragged to 90 gives 50: a dynamic origin puts the knob at
    // 70, a relative one at 50 above its rest.
    const float base = behaviour == OnScreenBehaviour::ExactPositionWithDynamicOrigin ? _pointerDownPos.y : _startPos.y;
    PlaceKnob({_startPos.x, base + value});
    SendValueToControl(value);
}

void OnScreen1dStick::End() { SendValueToControl(0.0f); }
