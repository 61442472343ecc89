/*
 * Reflects the feature's name, the struct's one field.
 */
#include "game/effects/RenderFeatureToggle.h"

#include "engine/core/Reflection.h"

namespace Effects {

SANDBOX_DESCRIBE(RenderFeatureToggle) { t.Field("feature", &RenderFeatureToggle::feature); }

}  // namespace Effects
