#pragma once
// A value between a minimum and a maximum set by pressing or dragging along the slider's
// rectangle (left to right, or bottom to top). Moves its fill and handle rectangles and
// raises OnValueChanged; content-configured calls without arguments receive the value.
#include "engine/core/Event.h"
#include "engine/core/SceneEventList.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class Slider : public Behaviour,
               public IPointerDownHandler,
               public IInitializePotentialDragHandler,
               public IDragHandler {
    SANDBOX_REFLECT(Slider);

public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool vertical = false;
    bool interactable = true;
    Ref<RectTransform> fillRect;    // stretched from the start to the value
    Ref<RectTransform> handleRect;  // anchored at the value

    float GetValue() const { return _value; }
    void SetValue(float v);
    // Without raising OnValueChanged (for code that mirrors a value it owns).
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    Event<float> OnValueChanged;
    SceneEventList onValueChangedEvents;

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEnable() override { UpdateVisuals(); }

private:
    void SetFromPointer(const PointerEventData& e);
    void UpdateVisuals();
    float _value = 0.0f;
};

}  // namespace Engine
