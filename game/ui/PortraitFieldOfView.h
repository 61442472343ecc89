#pragma once
// Keeps the main camera's view wide on a screen held upright: the camera's field of view is
// vertical, so on a portrait screen the same angle leaves a slit of a horizontal view. Below
// an aspect of 1 the vertical angle grows until the horizontal one is `_minHorizontal` degrees
// (no more than `_maxVertical`); in landscape the camera keeps its own angle.
#include "engine/core/Core.h"

class PortraitFieldOfView : public Engine::Behaviour {
    SANDBOX_REFLECT(PortraitFieldOfView);

public:
    // The vertical angle for a camera of angle `base` on a screen of `aspect` (width / height).
    float VerticalFor(float base, float aspect) const;
    void OnUpdate() override;

private:
    float _minHorizontal = 60.0f;
    float _maxVertical = 100.0f;
    float _base = -1.0f;
    float _written = -1.0f;
};
