#pragma once
// Hands the pointer events of one UI element to others: a finger that lands on a button's
// frame reaches the look pad under it, a stick's wide zone feeds the stick. Each event goes to
// the handlers on the object named for it, unchanged.
#include "engine/core/Core.h"
#include "engine/ui/EventHandlers.h"

class RedirectTouch : public Engine::Behaviour,
                      public Engine::IPointerDownHandler,
                      public Engine::IPointerUpHandler,
                      public Engine::IDragHandler,
                      public Engine::IInitializePotentialDragHandler {
    SANDBOX_REFLECT(RedirectTouch);

public:
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnInitializePotentialDrag(Engine::PointerEventData& eventData) override;

private:
    Engine::Ref<Engine::GameObject> _pointerDownTarget;
    Engine::Ref<Engine::GameObject> _pointerUpTarget;
    Engine::Ref<Engine::GameObject> _dragTarget;
};
