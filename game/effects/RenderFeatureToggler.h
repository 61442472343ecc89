#pragma once
// Switches the render pipeline's features on and off by their place in the level's list (the
// icon renderer switches feature 1 off while it photographs). One per level; a second removes
// itself.
#include <vector>

#include "engine/core/Core.h"
#include "game/effects/RenderFeatureToggle.h"

namespace Effects {

class RenderFeatureToggler : public Engine::Behaviour {
    SANDBOX_REFLECT(RenderFeatureToggler);

public:
    static RenderFeatureToggler* Instance(Engine::World& world);
    // False (with a warning) for an index outside the list or a feature the renderer lacks.
    bool FeatureSetActive(int featureIndex, bool active);

    void OnCreate() override;

    std::vector<RenderFeatureToggle> renderFeatures;
};

}  // namespace Effects
