/*
 * Counts the fingers on the button, so that the first one presses the base button and the last one
 * releases it.
 */
#include "game/input/TouchButton.h"

SANDBOX_DESCRIBE(TouchButton) { t.Base<Engine::OnScreenButton>(); }

void TouchButton::OnPointerDown(Engine::PointerEventData&) {
    if (_fingers++ == 0) OnScreenButton::OnPointerDown();
}

void TouchButton::OnPointerUp(Engine::PointerEventData&) {
    if (_fingers > 0 && --_fingers == 0) OnScreenButton::OnPointerUp();
}

void TouchButton::OnDisable() {
    _fingers = 0;
    OnScreenButton::OnDisable();
}
