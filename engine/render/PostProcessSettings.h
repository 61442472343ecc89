#pragma once
// The screen post-processing: bloom, tone mapping, colour grading, vignette and a light
// chromatic aberration. The game changes BloomEnabled and BloomSoftThreshold at run time.
#include "engine/core/Asset.h"
#include "engine/core/Reflection.h"

namespace Engine {

class PostProcessSettings : public Asset {
    SANDBOX_REFLECT(PostProcessSettings);

public:
    bool bloomEnabled = true;
    float bloomThreshold = 1.0f;
    // Knee of the bloom threshold as a fraction of it: 0 is a hard cut, 1 the softest ramp.
    float bloomSoftThreshold = 0.5f;
    float bloomIntensity = 0.6f;
    float bloomScatter = 0.7f;
    bool tonemappingEnabled = true;
    float exposure = 1.0f;
    float contrast = 1.08f;
    float saturation = 1.15f;
    float vignette = 0.22f;
    float chromaticAberration = 0.0f;
    bool antiAliasing = true;
};

}  // namespace Engine
