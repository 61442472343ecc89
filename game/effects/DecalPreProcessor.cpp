/*
 * On creation, gives the DecalProjector on its own object a random surfaceOffset from 0.0001 to
 * 0.001; without a projector it logs a warning and changes nothing.
 */
#include "game/effects/DecalPreProcessor.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SettingCheck.h"
#include "engine/render/DecalProjector.h"

namespace Effects {

SANDBOX_DESCRIBE(DecalPreProcessor) {}

void DecalPreProcessor::OnCreate() {
    if (auto* decal = GetComponent<Engine::DecalProjector>()) decal->surfaceOffset = GetRandom().Range(0.0001f, 0.001f);
    else Engine::Log::Warning("{}: no DecalProjector on its object", Engine::SettingWhere(*this));
}

}  // namespace Effects
