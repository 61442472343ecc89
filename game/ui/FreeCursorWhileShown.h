#pragma once
// Put on a dialog: while it is shown the mouse is the player's pointer, even when it was
// turning the camera, and the camera gets it back when the dialog goes.
#include "engine/core/Component.h"
#include "engine/core/ReflectMacros.h"

class FreeCursorWhileShown : public Engine::Behaviour {
    SANDBOX_REFLECT(FreeCursorWhileShown);

public:
    void OnEnable() override;
    void OnDisable() override;
};
