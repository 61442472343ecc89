#pragma once
// Scene-wide look: sky gradient, sun disc, ambient light and fog.
#include "engine/core/Color.h"
#include "engine/core/Reflection.h"

namespace Engine {

struct RenderSettings {
    SANDBOX_REFLECT(RenderSettings);

public:
    Color skyZenith = Color(0.1f, 0.28f, 0.7f);
    Color skyHorizon = Color(0.55f, 0.7f, 0.9f);
    Color groundColor = Color(0.34f, 0.32f, 0.3f);
    float sunSize = 0.9985f;  // cosine of the sun disc's angular radius
    float sunIntensity = 18.0f;
    Color ambientSky = Color(0.42f, 0.5f, 0.62f);
    Color ambientEquator = Color(0.36f, 0.38f, 0.4f);
    Color ambientGround = Color(0.22f, 0.2f, 0.18f);
    float ambientIntensity = 0.85f;
    bool fog = true;
    Color fogColor = Color(0.55f, 0.68f, 0.86f);
    float fogDensity = 0.0045f;
    float fogStart = 30.0f;  // no fog nearer than this
    float shadowDistance = 45.0f;
    int shadowResolution = 2048;
};

}  // namespace Engine
