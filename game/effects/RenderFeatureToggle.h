#pragma once
// One switchable render-pipeline feature, by its name ("Decals", "ScreenEffects", "Outline").
#include <string>

#include "engine/core/ReflectMacros.h"

namespace Effects {

struct RenderFeatureToggle {
    SANDBOX_REFLECT(RenderFeatureToggle);

public:
    std::string feature;
};

}  // namespace Effects
