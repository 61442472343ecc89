#pragma once
// An on-screen button: 1 on its control while a pointer holds it, 0 after. The UI event system
// calls the pointer methods.
#include "engine/input/OnScreenControl.h"

namespace Engine {

class OnScreenButton : public OnScreenControl {
    SANDBOX_REFLECT(OnScreenButton);

public:
    void OnPointerDown() { SendValueToControl(1.0f); }
    void OnPointerUp() { SendValueToControl(0.0f); }
};

}  // namespace Engine
