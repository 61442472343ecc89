#include "game/effects/CustomPPFeature.h"

#include "engine/render/FrameData.h"
#include "engine/render/Material.h"

namespace Effects {

CustomPPFeature::CustomPPFeature(std::string featureShader, std::string compositeShader)
    : RenderFeature(FeatureName),
      _featureMaterial(Engine::Material::Create(std::move(featureShader))),
      _compositeMaterial(Engine::Material::Create(std::move(compositeShader))) {}

CustomPPFeature::~CustomPPFeature() {
    _featureMaterial.reset();
    _compositeMaterial.reset();
}

void CustomPPFeature::OnCameraSetup(Engine::FrameData& frame) {
    // The pass reads the camera's colour before the screen effects and writes nothing, so a
    // view without post-processing has nothing for it to read.
    if (frame.postProcessing) ++_queuedPasses;
}

}  // namespace Effects
