#pragma once
// What the trackpad and the vertical stick share: a knob (this object) under a UI canvas that a
// finger drags, the finger's position taken in the local space of the knob's parent rectangle,
// and the choice of being driven by the UI's pointer events or, with
// `useIsolatedInputActions`, by the first finger on the touchscreen read directly (a pad that
// works under a window that takes the UI's events).
#include <string_view>

#include "engine/core/Core.h"
#include "engine/input/OnScreenControl.h"
#include "engine/ui/EventHandlers.h"

enum class OnScreenBehaviour {
    RelativePositionWithStaticOrigin,
    ExactPositionWithStaticOrigin,
    ExactPositionWithDynamicOrigin,
};

class OnScreenPad : public Engine::OnScreenControl,
                    public Engine::IPointerDownHandler,
                    public Engine::IPointerUpHandler,
                    public Engine::IDragHandler,
                    public Engine::IInitializePotentialDragHandler {
    SANDBOX_REFLECT(OnScreenPad);

public:
    float movementRange = 50.0f;
    float dynamicOriginRange = 100.0f;
    OnScreenBehaviour behaviour = OnScreenBehaviour::RelativePositionWithStaticOrigin;
    bool useIsolatedInputActions = false;

    // Screen pixels (origin bottom-left); the UI handlers and the isolated reading call these.
    void PointerDown(glm::vec2 screen);
    void PointerDrag(glm::vec2 screen);
    void PointerUp();
    glm::vec2 KnobStart() const { return _startPos; }

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnInitializePotentialDrag(Engine::PointerEventData& eventData) override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

protected:
    // The pad's own steps, positions in the parent rectangle's local space.
    virtual void Begin(glm::vec2 local) = 0;
    virtual void Move(glm::vec2 local) = 0;
    virtual void End() = 0;
    virtual std::string_view CanvasError() const = 0;

    glm::vec2 Knob() const;
    void PlaceKnob(glm::vec2 local);

    glm::vec2 _startPos{0.0f};
    glm::vec2 _pointerDownPos{0.0f};

private:
    bool ToLocal(glm::vec2 screen, glm::vec2& local) const;
    bool _started = false;
    bool _held = false;
};
