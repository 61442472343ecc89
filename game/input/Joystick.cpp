/*
 * Makes the shared input instance exist as soon as a stick is created.
 */
#include "game/input/Joystick.h"

SANDBOX_DESCRIBE(Joystick) {}

void Joystick::OnCreate() { EnsureGameControls(GetWorld()); }
