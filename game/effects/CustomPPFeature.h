#pragma once
// A render-pipeline feature of our own, kept for custom screen passes: it makes a material from
// each of its two shaders (the pass and the composite) when it is made and lets them go when it
// is disposed. For game cameras it queues its pass before the post-processing, asking only for
// the camera's colour target; it draws nothing yet. Added with RenderSystem::AddFeature.
#include <memory>
#include <string>

#include "engine/render/RenderFeature.h"

namespace Engine {
class Material;
}

namespace Effects {

class CustomPPFeature final : public Engine::RenderFeature {
public:
    static constexpr const char* FeatureName = "CustomPP";

    // Unknown shader names fall back to the standard shader, with an error in the log.
    CustomPPFeature(std::string featureShader, std::string compositeShader);
    ~CustomPPFeature() override;

    const Engine::Material* FeatureMaterial() const { return _featureMaterial.get(); }
    const Engine::Material* CompositeMaterial() const { return _compositeMaterial.get(); }
    // Game-camera views it was set up for.
    int QueuedPasses() const { return _queuedPasses; }

    void OnCameraSetup(Engine::FrameData& frame) override;

private:
    std::shared_ptr<Engine::Material> _featureMaterial;
    std::shared_ptr<Engine::Material> _compositeMaterial;
    int _queuedPasses = 0;
};

}  // namespace Effects
