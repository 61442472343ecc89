/*
 * Sets the screen's sleep timeout to zero once, at start.
 */
#include "game/effects/DisableSleep.h"

#include "engine/render/Screen.h"

namespace Effects {

SANDBOX_DESCRIBE(DisableSleep) {}

void DisableSleep::OnStart() { Engine::Screen::SetSleepTimeout(0.0f); }

}  // namespace Effects
