#pragma once
// An on-screen button pressed by the UI's pointers: held while any finger that went down on it
// is still down (a second finger on a held button, then lifting the first, keeps it held).
#include "engine/core/Core.h"
#include "engine/input/OnScreenButton.h"
#include "engine/ui/EventHandlers.h"

class TouchButton : public Engine::OnScreenButton,
                    public Engine::IPointerDownHandler,
                    public Engine::IPointerUpHandler {
    SANDBOX_REFLECT(TouchButton);

public:
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnDisable() override;

private:
    int _fingers = 0;
};
