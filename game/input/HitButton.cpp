/*
 * Both overrides resolve to the same action, so the held look and the press events agree.
 */
#include "game/input/HitButton.h"

SANDBOX_DESCRIBE(HitButton) { t.Base<ButtonControls>(); }

bool HitButton::IsHolded() const { return Controls::GameControls(GetWorld()).Player().Hit().IsPressed(); }

Engine::InputAction* HitButton::GetAction() { return &Controls::GameControls(GetWorld()).Player().Hit(); }
