/*
 * Passes the component's start callback straight on to the localization service's read.
 */
#include "game/rewards/LocalizationRead.h"

#include "engine/core/Reflection.h"
#include "engine/services/Localization.h"

SANDBOX_DESCRIBE(LocalizationRead) {}

void LocalizationRead::OnStart() { Engine::Localization::Read(); }
