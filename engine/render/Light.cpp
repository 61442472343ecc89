/*
 * Keeps the world's RenderSystem in step with which lights are enabled: enabling registers the
 * light and disabling unregisters it. A world without a RenderSystem is tolerated.
 */
#include "engine/render/Light.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

SANDBOX_ENUM(LightType, {"Directional", 0}, {"Point", 1});
SANDBOX_ENUM(LightShadows, {"None", 0}, {"Hard", 1}, {"Soft", 2});

SANDBOX_REGISTER(Light) {
    // "type" names the component in content files, so the light kind is "lightType".
    t.Field("lightType", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("shadowBias", &Light::shadowBias);
}

Light::~Light() {
    // A light whose index is still -1, its initial value, is destroyed without looking up the
    // render system.
    if (_systemIndex >= 0)
        if (RenderSystem* rs = GetWorld().Get<RenderSystem>()) rs->UnregisterLight(this);
}

void Light::OnEnable() {
    if (RenderSystem* rs = GetWorld().Get<RenderSystem>()) rs->RegisterLight(this);
}

void Light::OnDisable() {
    if (RenderSystem* rs = GetWorld().Get<RenderSystem>()) rs->UnregisterLight(this);
}

}  // namespace Engine
