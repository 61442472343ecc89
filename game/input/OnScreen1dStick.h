#pragma once
// A vertical stick that sends one axis: the finger's height above where it went down (above the
// knob's rest with an exact, static origin), limited to ±movementRange and sent as it is, in UI
// units. The knob keeps its x and follows the value.
#include "game/input/OnScreenPad.h"

class OnScreen1dStick : public OnScreenPad {
    SANDBOX_REFLECT(OnScreen1dStick);

protected:
    void Begin(glm::vec2 local) override;
    void Move(glm::vec2 local) override;
    void End() override;
    std::string_view CanvasError() const override {
        return "OnScreen1dStick needs to be attached as a child to a UI Canvas to function properly.";
    }
};
