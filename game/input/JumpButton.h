#pragma once
// The jump button: "Jump" of the on-screen controls' input instance.
#include "game/input/ButtonControls.h"

class JumpButton : public ButtonControls {
    SANDBOX_REFLECT(JumpButton);

public:
    bool IsHolded() const override;

protected:
    Engine::InputAction* GetAction() override;
};
