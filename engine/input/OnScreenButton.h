#pragma once
// An on-screen button: 1 on its control while a pointer holds it, 0 after. The UI event system
// calls the pointer methods.
#include "engine/input/OnScreenControl.h"

namespace Engine {

class OnScreenButton : public OnScreenControl {
    SANDBOX_REFLECT(OnScreenButton);

public:
    void OnPointerDown() {
        _held = true;
        SendValueToControl(1.0f);
    }
    void OnPointerUp() {
        _held = false;
        SendValueToControl(0.0f);
    }
    bool IsHeld() const { return _held; }

    void OnDisable() override {
        _held = false;
        OnScreenControl::OnDisable();
    }

private:
    bool _held = false;
};

}  // namespace Engine
