#pragma once
// On a window that must block the controls while it is open: holds one input lock while enabled.
#include "engine/core/Core.h"

class InputLock : public Engine::Behaviour {
    SANDBOX_REFLECT(InputLock);

public:
    void OnEnable() override;
    void OnDisable() override;
};
