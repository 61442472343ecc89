/*
 * Sets the main camera's vertical angle each frame from a base angle and the screen's aspect.
 * `_written` holds the last angle set here, so that the widened result is not mistaken for a new
 * base and widened again.
 */
#include "game/ui/PortraitFieldOfView.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

SANDBOX_DESCRIBE(PortraitFieldOfView) {
    t.Field("_minHorizontal", &PortraitFieldOfView::_minHorizontal)
        .Field("_maxVertical", &PortraitFieldOfView::_maxVertical);
}

float PortraitFieldOfView::VerticalFor(float base, float aspect) const {
    if (!(aspect > 0.0f) || aspect >= 1.0f) return base;
    const float halfH = glm::radians(std::clamp(_minHorizontal, 1.0f, 170.0f)) * 0.5f;
    // For 60 degrees across at an aspect of 0.5: tan 30 is 0.577, divided by 0.5 is 1.155, which
    // gives about 98 degrees.
    const float wanted = glm::degrees(2.0f * std::atan(std::tan(halfH) / aspect));
    // A base already above `_maxVertical` is kept, never narrowed.
    return std::clamp(wanted, base, std::max(base, _maxVertical));
}

void PortraitFieldOfView::OnUpdate() {
    Engine::Camera* cam = Engine::Camera::Main(GetWorld());
    if (!cam || Engine::Screen::Height() <= 0) return;
    // Someone else (a zoom) changed the angle: that is the camera's own angle now.
    if (_base < 0.0f || cam->fieldOfView != _written) _base = cam->fieldOfView;
    const float aspect = static_cast<float>(Engine::Screen::Width()) / static_cast<float>(Engine::Screen::Height());
    cam->fieldOfView = VerticalFor(_base, aspect);
    _written = cam->fieldOfView;
}
