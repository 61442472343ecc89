/*
 * Blends the image each frame between `_white` and the same colour at alpha 0, by the value of the
 * pulse's curve. Both ends share their RGB, so only the opacity moves: with an opaque `_white`,
 * 0.25 gives alpha 0.25.
 */
#include "game/ui/WhitePulseImage.h"

#include <algorithm>

#include "engine/ui/Image.h"
#include "game/ui/PulseScale.h"

SANDBOX_DESCRIBE(WhitePulseImage) {
    t.Field("_pulse", &WhitePulseImage::_pulse).Field("_white", &WhitePulseImage::_white);
}

void WhitePulseImage::OnCreate() {
    _image = GetComponent<Engine::Image>();
    _alpha = _white;
    _alpha.a = 0.0f;
    if (!_image) Engine::Log::Warning("WhitePulseImage {}: no Image on its object; it flashes nothing", Name());
    if (!_pulse) Engine::Log::Warning("WhitePulseImage {}: _pulse is unset; it stays transparent", Name());
}

void WhitePulseImage::OnUpdate() {
    if (!_image) return;
    // Clamped because a curve that overshoots 1 would carry the blend past `_white`.
    const float k = _pulse ? std::clamp(_pulse->GetCurveX(), 0.0f, 1.0f) : 0.0f;
    _image->color = Engine::Color(glm::mix(_alpha.Vec4(), _white.Vec4(), k));
}
