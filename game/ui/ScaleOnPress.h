#pragma once
// Shrinks its element while a pointer holds it down and grows it back when the pointer lifts.
#include "engine/core/Core.h"
#include "engine/ui/EventHandlers.h"

class ScaleOnPress : public Engine::Behaviour, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
    SANDBOX_REFLECT(ScaleOnPress);

public:
    static constexpr float PressSeconds = 0.3f;

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;

private:
    void TweenTo(float scale);

    float _maxScale = 1.0f;
    float _minScale = 0.9f;
};
