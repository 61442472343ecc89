/*
 * Registers the post-processing settings for reflection, tying each member to a name by which it
 * can be found at run time.
 */
#include "engine/render/PostProcessSettings.h"

namespace Engine {

SANDBOX_DESCRIBE(PostProcessSettings) {
    // The strings start with a capital, unlike the members: "BloomEnabled" stands for
    // bloomEnabled. Code that looks a setting up by name depends on the string, so renaming the
    // member alone leaves it working.
    t.Field("BloomEnabled", &PostProcessSettings::bloomEnabled)
        .Field("BloomThreshold", &PostProcessSettings::bloomThreshold)
        .Field("BloomSoftThreshold", &PostProcessSettings::bloomSoftThreshold)
        .Field("BloomIntensity", &PostProcessSettings::bloomIntensity)
        .Field("BloomScatter", &PostProcessSettings::bloomScatter)
        .Field("TonemappingEnabled", &PostProcessSettings::tonemappingEnabled)
        .Field("Exposure", &PostProcessSettings::exposure)
        .Field("Contrast", &PostProcessSettings::contrast)
        .Field("Saturation", &PostProcessSettings::saturation)
        .Field("Vignette", &PostProcessSettings::vignette)
        .Field("ChromaticAberration", &PostProcessSettings::chromaticAberration)
        .Field("AntiAliasing", &PostProcessSettings::antiAliasing);
}

}  // namespace Engine
