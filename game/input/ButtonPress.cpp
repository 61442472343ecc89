/*
 * Captures the image's resting look once at creation, then moves the image and the transform's
 * scale a step each frame towards the held or the resting look. The held state is polled, so no
 * press event is needed.
 */
#include "game/input/ButtonPress.h"

#include <algorithm>

#include "engine/input/OnScreenButton.h"
#include "engine/ui/Image.h"
#include "game/input/ButtonControls.h"

SANDBOX_DESCRIBE(ButtonPress) {
    t.Field("_pressedSprite", &ButtonPress::_pressedSprite)
        .Field("_pressedScale", &ButtonPress::_pressedScale)
        .Field("_pressedAlpha", &ButtonPress::_pressedAlpha);
}

void ButtonPress::OnCreate() {
    _buttonControls = GetComponent<ButtonControls>();
    _onScreenButton = GetComponent<Engine::OnScreenButton>();
    _buttonImage = GetComponent<Engine::Image>();
    // OnUpdate writes the sprite and colour back every frame, so a change made to the image
    // elsewhere after this point does not last.
    if (_buttonImage) {
        _defaultSprite = _buttonImage->sprite;
        _defaultColor = _buttonImage->color;
        _pressedColor = _defaultColor;
        _pressedColor.a = _pressedAlpha;
    }
}

bool ButtonPress::IsHeld() const {
    if (_buttonControls) return _buttonControls->IsHolded();
    return _onScreenButton && _onScreenButton->IsHeld();
}

void ButtonPress::OnUpdate() {
    // At 60 frames a second f is 0.25, so a press takes the scale from 1 to 0.9625 in its first
    // frame. The clamp makes frames longer than 1/15 s land on the target instead of overshooting.
    const float f = std::clamp(GetClock().DeltaTime() * 15.0f, 0.0f, 1.0f);
    const bool held = IsHeld();
    if (_buttonImage) {
        _buttonImage->sprite = held && _pressedSprite ? _pressedSprite : _defaultSprite;
        const Engine::Color& to = held ? _pressedColor : _defaultColor;
        Engine::Color& c = _buttonImage->color;
        c = Engine::Color(c.r + (to.r - c.r) * f, c.g + (to.g - c.g) * f, c.b + (to.b - c.b) * f,
                          c.a + (to.a - c.a) * f);
    }
    const float target = held ? _pressedScale : 1.0f;
    const glm::vec3 s = GetTransform()->LocalScale();
    GetTransform()->SetLocalScale(s + (glm::vec3(target) - s) * f);
}
