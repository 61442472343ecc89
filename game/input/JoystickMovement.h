#pragma once
// The movement stick as the game reads it: "Move", whatever feeds it (the on-screen stick, a
// pad's left stick or the WASD keys).
#include "game/input/Joystick.h"

class JoystickMovement : public Joystick {
    SANDBOX_REFLECT(JoystickMovement);

public:
    glm::vec2 GetPosition() const override;
};
