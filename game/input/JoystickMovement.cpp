/*
 * Reads the current value of Move from the World's shared instance on each call.
 */
#include "game/input/JoystickMovement.h"

SANDBOX_DESCRIBE(JoystickMovement) { t.Base<Joystick>(); }

glm::vec2 JoystickMovement::GetPosition() const {
    return Controls::GameControls(GetWorld()).Player().Move().ReadValue<glm::vec2>();
}
