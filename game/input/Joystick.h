#pragma once
// A stick the game reads as a two-axis position; the base reads as resting.
#include <glm/vec2.hpp>

#include "game/input/Controls.h"

class Joystick : public Controls {
    SANDBOX_REFLECT(Joystick);

public:
    virtual glm::vec2 GetPosition() const { return glm::vec2(0.0f); }
    void OnCreate() override;
};
