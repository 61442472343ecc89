#include "engine/render/PostProcessSettings.h"

namespace Engine {

SANDBOX_REGISTER(PostProcessSettings) {
    t.Field("BloomEnabled", &PostProcessSettings::BloomEnabled)
        .Field("BloomThreshold", &PostProcessSettings::BloomThreshold)
        .Field("BloomSoftThreshold", &PostProcessSettings::BloomSoftThreshold)
        .Field("BloomIntensity", &PostProcessSettings::BloomIntensity)
        .Field("BloomScatter", &PostProcessSettings::BloomScatter)
        .Field("TonemappingEnabled", &PostProcessSettings::TonemappingEnabled)
        .Field("Exposure", &PostProcessSettings::Exposure)
        .Field("Contrast", &PostProcessSettings::Contrast)
        .Field("Saturation", &PostProcessSettings::Saturation)
        .Field("Vignette", &PostProcessSettings::Vignette)
        .Field("ChromaticAberration", &PostProcessSettings::ChromaticAberration)
        .Field("AntiAliasing", &PostProcessSettings::AntiAliasing);
}

}  // namespace Engine
