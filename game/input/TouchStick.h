#pragma once
// The movement stick of the phone HUD: a wide zone (this object) where the thumb lands, a ring
// (`_base`) that jumps to the landing point so the stick's centre is wherever the thumb is, and
// a knob (`_knob`) that follows the thumb within the stick's range. The first finger on the
// zone owns the stick until it lifts; other fingers landing there are ignored.
#include "engine/core/Core.h"
#include "engine/input/OnScreenStick.h"
#include "engine/ui/EventHandlers.h"

class TouchStick : public Engine::OnScreenStick,
                   public Engine::IPointerDownHandler,
                   public Engine::IPointerUpHandler,
                   public Engine::IDragHandler,
                   public Engine::IInitializePotentialDragHandler {
    SANDBOX_REFLECT(TouchStick);

public:
    // Screen pixels; the UI handlers call these with the finger's id.
    void Down(int pointerId, glm::vec2 screen);
    void Drag(int pointerId, glm::vec2 screen);
    void Up(int pointerId);
    bool IsHeld() const { return _pointerId != NoPointer; }

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnInitializePotentialDrag(Engine::PointerEventData& eventData) override;
    void OnStart() override;
    void OnDisable() override;

private:
    static constexpr int NoPointer = -1000;
    bool ToLocal(glm::vec2 screen, glm::vec2& local) const;
    void PlaceKnob();
    void Rest();

    Engine::Ref<Engine::Transform> _base;
    Engine::Ref<Engine::Transform> _knob;
    glm::vec3 _baseRest{0.0f};
    glm::vec2 _origin{0.0f};
    int _pointerId = NoPointer;
    bool _restTaken = false;
};
