#pragma once
// The tool gun's on-screen range control: a vertical pad shown while the gun holds something. A
// finger dragged up pushes the held object away, down pulls it nearer, faster the further it
// goes from where it landed (full speed at half the pad's height). The first control of a
// level serves it; a later one removes its own object. It hides itself at creation.
//   {"type": "ScrollUI", "_knob": {"ref": "Range/Knob"}, "_speed": 15}
#include "engine/core/Core.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {
class RectTransform;
}

class ScrollUI : public Engine::Behaviour,
                 public Engine::IPointerDownHandler,
                 public Engine::IPointerUpHandler,
                 public Engine::IDragHandler,
                 public Engine::IInitializePotentialDragHandler {
    SANDBOX_REFLECT(ScrollUI);

public:
    static ScrollUI* Instance(Engine::World& world);
    // -1..1 while a finger holds the pad, else 0.
    float Value() const { return _value; }
    // Metres per second the held object moves at a value of 1.
    float Speed() const { return _speed; }

    // Screen pixels (origin bottom-left); the UI calls the handlers, tests may call these.
    void PointerDown(glm::vec2 screen);
    void Drag(glm::vec2 screen);
    void PointerUp();

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnInitializePotentialDrag(Engine::PointerEventData& eventData) override;
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::RectTransform> _knob;
    float _speed = 15.0f;
    float _value = 0.0f;
    glm::vec2 _down{0.0f};
    int _pointerId = -1;
    bool _held = false;
};
