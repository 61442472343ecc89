/*
 * Both overrides resolve to the same action, so the held look and the press events agree.
 */
#include "game/input/JumpButton.h"

SANDBOX_DESCRIBE(JumpButton) { t.Base<ButtonControls>(); }

bool JumpButton::IsHolded() const { return Controls::GameControls(GetWorld()).Player().Jump().IsPressed(); }

Engine::InputAction* JumpButton::GetAction() { return &Controls::GameControls(GetWorld()).Player().Jump(); }
