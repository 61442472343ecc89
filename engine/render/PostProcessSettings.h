#pragma once
// The screen post-processing: bloom, tone mapping, colour grading, vignette and a light
// chromatic aberration. The game changes BloomEnabled and BloomSoftThreshold at run time.
#include "engine/core/Asset.h"
#include "engine/core/Reflection.h"

namespace Engine {

class PostProcessSettings : public Asset {
    SANDBOX_REFLECT(PostProcessSettings);

public:
    bool BloomEnabled = true;
    float BloomThreshold = 1.0f;
    // Knee of the bloom threshold as a fraction of it: 0 is a hard cut, 1 the softest ramp.
    float BloomSoftThreshold = 0.5f;
    float BloomIntensity = 0.6f;
    float BloomScatter = 0.7f;
    bool TonemappingEnabled = true;
    float Exposure = 1.0f;
    float Contrast = 1.08f;
    float Saturation = 1.15f;
    float Vignette = 0.22f;
    float ChromaticAberration = 0.0f;
    bool AntiAliasing = true;
};

}  // namespace Engine
