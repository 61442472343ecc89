#pragma once
// A level's look, set from its scene file: sky, ambient light, fog, shadow range and the
// post-processing settings asset. Applied to the renderer when enabled.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/PostProcessSettings.h"
#include "engine/render/RenderSettings.h"

namespace Engine {

class SceneLighting : public Behaviour {
    SANDBOX_REFLECT(SceneLighting);

public:
    RenderSettings settings;
    std::shared_ptr<PostProcessSettings> postProcess;  // null keeps the renderer's own

    void Apply();
    void OnEnable() override { Apply(); }
};

}  // namespace Engine
