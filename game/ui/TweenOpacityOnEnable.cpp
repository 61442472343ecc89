/*
 * Drives an image's alpha through the world's tweens, in real time so that a stopped game does not
 * hold the fade. OnCreate must run before the first OnEnable, since it records the two ends of the
 * fade.
 */
#include "game/ui/TweenOpacityOnEnable.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

SANDBOX_DESCRIBE(TweenOpacityOnEnable) {
    t.Field("_image", &TweenOpacityOnEnable::_image)
        .Field("_duration", &TweenOpacityOnEnable::_duration)
        .Method("TweenTo", &TweenOpacityOnEnable::TweenTo);
}

void TweenOpacityOnEnable::OnCreate() {
    if (!_image) _image = GetComponent<Engine::Image>();
    if (!_image) {
        Engine::Log::Warning("TweenOpacityOnEnable {}: no image to fade", Name());
        return;
    }
    // Read before the alpha is cleared below: an image authored at 0.8 gives a target of 0.8 and a
    // base colour with alpha 0.
    _targetOpacity = _image->color.a;
    _baseColor = _image->color;
    _baseColor.a = 0.0f;
    _image->color = _baseColor;
}

void TweenOpacityOnEnable::OnEnable() {
    if (!_image) return;
    // Starts again from transparent, even if the last fade was cut off half way.
    _image->color = _baseColor;
    TweenTo(_targetOpacity);
}

void TweenOpacityOnEnable::TweenTo(float value) {
    if (!_image) return;
    Engine::Image* image = _image.Get();
    if (auto* tweens = GetWorld().Get<Engine::Tweens>())
        tweens
            ->To(
                image, [image] { return image->color.a; }, [image](float a) { image->color.a = a; }, value, _duration)
            .SetUnscaledTime();
}
