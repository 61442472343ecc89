#pragma once
// The shoot button: "Hit" of the on-screen controls' input instance.
#include "game/input/ButtonControls.h"

class HitButton : public ButtonControls {
    SANDBOX_REFLECT(HitButton);

public:
    bool IsHolded() const override;

protected:
    Engine::InputAction* GetAction() override;
};
