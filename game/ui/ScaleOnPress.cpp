/*
 * Pointer down and up each start a scale tween towards _minScale or _maxScale, in unscaled time so
 * that it also plays while the game is held at time scale 0.
 */
#include "game/ui/ScaleOnPress.h"

#include "engine/tween/Tweens.h"

SANDBOX_DESCRIBE(ScaleOnPress) {
    t.Field("_maxScale", &ScaleOnPress::_maxScale).Field("_minScale", &ScaleOnPress::_minScale);
}

void ScaleOnPress::OnPointerDown(Engine::PointerEventData&) { TweenTo(_minScale); }
void ScaleOnPress::OnPointerUp(Engine::PointerEventData&) { TweenTo(_maxScale); }

void ScaleOnPress::TweenTo(float scale) {
    if (auto* tweens = GetWorld().Get<Engine::Tweens>())
        tweens->Scale(GetTransform(), scale, PressSeconds).SetUnscaledTime();
}
