/*
 * Draws a two-point line whose ends are worked out when Enable runs, not on every frame; OnStart
 * prepares the material and may switch the line on.
 */
#include "game/weapons/RayMarker.h"

#include "engine/core/SettingCheck.h"
#include "engine/render/LineRenderer.h"

using namespace Engine;

SANDBOX_DESCRIBE(RayMarker) {
    t.Field("_defaultState", &RayMarker::_defaultState)
        .Field("_ray", &RayMarker::_ray)
        .Field("_offset", &RayMarker::_offset)
        .Field("Length", &RayMarker::length)
        .Method("Enable", &RayMarker::Enable)
        .Method("Disable", &RayMarker::Disable);
}

void RayMarker::OnStart() {
    if (LineRenderer* line = _ray.Get()) {
        if (Material* material = line->GetMaterial()) {
            // Applied once, here: a later change to `length` does not reach the material through
            // this class.
            material->SetTextureScale("_MainTex", {length.x, length.y});
            material->SetTextureScale("_Noise", {length.z, length.w});
        }
    } else Log::Warning("{}: field _ray: no line to draw the marker with", SettingWhere(*this));
    // When false, the line keeps whatever enabled state it already has.
    if (_defaultState) Enable();
}

void RayMarker::Enable() {
    LineRenderer* line = _ray.Get();
    if (!line) return;
    // The position is read only here, so after the object moves, another Enable is needed to
    // refresh the ends.
    const glm::vec3 position = GetTransform()->Position();
    line->SetPositionCount(2);
    line->SetPosition(0, position + _offset);
    line->SetPosition(1, position);
    line->SetEnabled(true);
}

void RayMarker::Disable() {
    if (LineRenderer* line = _ray.Get()) line->SetEnabled(false);
}
