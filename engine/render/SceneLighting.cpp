/*
 * Pushes a level's look into the world's RenderSystem. Enabling the component runs Apply, which is
 * also registered by name beside the fields. The settings are copied, so a later edit to this
 * component changes nothing on screen until Apply runs again. When two components are enabled in
 * turn, the last one applied wins.
 */
#include "engine/render/SceneLighting.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

SANDBOX_REGISTER(RenderSettings) {
    t.Field("skyZenith", &RenderSettings::skyZenith)
        .Field("skyHorizon", &RenderSettings::skyHorizon)
        .Field("groundColor", &RenderSettings::groundColor)
        .Field("sunSize", &RenderSettings::sunSize)
        .Field("sunIntensity", &RenderSettings::sunIntensity)
        .Field("ambientSky", &RenderSettings::ambientSky)
        .Field("ambientEquator", &RenderSettings::ambientEquator)
        .Field("ambientGround", &RenderSettings::ambientGround)
        .Field("ambientIntensity", &RenderSettings::ambientIntensity)
        .Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("fogStart", &RenderSettings::fogStart)
        .Field("shadowDistance", &RenderSettings::shadowDistance)
        .Field("shadowResolution", &RenderSettings::shadowResolution);
}

SANDBOX_REGISTER(SceneLighting) {
    t.Field("settings", &SceneLighting::settings)
        .Field("postProcess", &SceneLighting::postProcess)
        .Method("Apply", &SceneLighting::Apply);
}

void SceneLighting::Apply() {
    RenderSystem* rs = GetWorld().Get<RenderSystem>();
    if (!rs) return;
    rs->settings = settings;
    // Unlike the settings, only the pointer is handed over, so both sides then refer to the same
    // asset.
    if (postProcess) rs->postProcess = postProcess;
}

}  // namespace Engine
