/*
 * Delays a button's actions until its shrinking can be seen. A click runs Press, which starts the
 * shrink and a routine; after ActionDelay the routine calls Unpress, which runs the actions and
 * starts the growth.
 */
#include "game/ui/ScaleButton.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"

SANDBOX_DESCRIBE(ScaleButton) {
    t.Field("_maxScale", &ScaleButton::_maxScale)
        .Field("_minScale", &ScaleButton::_minScale)
        .Field("OnPressed", &ScaleButton::OnPressed)
        .Method("Press", &ScaleButton::Press);
}

void ScaleButton::OnCreate() {
    _button = GetComponent<Engine::Button>();
    if (!_button) Engine::Log::Warning("ScaleButton {}: no Button on its object; only Press() sets it off", Name());
}

void ScaleButton::OnEnable() {
    if (_button) _button->OnClick.Add(this, &ScaleButton::Press);
}

void ScaleButton::OnDisable() {
    if (_button) _button->OnClick.Remove(this, &ScaleButton::Press);
}

void ScaleButton::Press() {
    _isPressed = true;
    // Without a Tweens system only the animation is skipped; the actions still run. The shrink
    // lasts 0.3 s, so Unpress arrives about halfway through it.
    if (auto* tweens = GetWorld().Get<Engine::Tweens>())
        tweens->Scale(GetTransform(), _minScale, PressSeconds).SetUnscaledTime();
    StartRoutine(UnpressLater());
}

Engine::Routine ScaleButton::UnpressLater() {
    // Menus hold the game at time scale 0; a press there still has to come through.
    co_await Engine::WaitRealtime(ActionDelay);
    Unpress();
}

void ScaleButton::Unpress() {
    // Scene actions run before code listeners, and IsPressed is still true for both.
    OnPressed.Invoke();
    OnPressedEvent.Invoke();
    _isPressed = false;
    if (auto* tweens = GetWorld().Get<Engine::Tweens>())
        tweens->Scale(GetTransform(), _maxScale, PressSeconds).SetUnscaledTime();
}
