/*
 * Turns a pointer position or a value from code into a clamped value, shows it and tells the
 * listeners. Presses and drags both go through SetFromPointer to SetValue, which stores through
 * SetValueWithoutNotify and so redraws before anyone is told. Listeners on OnValueChanged run
 * first, then the configured calls without arguments, then those with their own.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

SANDBOX_DESCRIBE(Slider) {
    t.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("vertical", &Slider::vertical)
        .Field("interactable", &Slider::interactable)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("value", &Slider::_value)
        .Field("onValueChanged", &Slider::onValueChangedEvents)
        .Method("SetValue", &Slider::SetValue);
}

float Slider::NormalizedValue() const {
    const float range = maxValue - minValue;
    // A range of zero gives 0 instead of a division by zero. A reversed range works too: from 10
    // to 0, the value 4 gives -6 / -10 = 0.6.
    return std::abs(range) < 1e-9f ? 0.0f : std::clamp((_value - minValue) / range, 0.0f, 1.0f);
}

void Slider::SetValueWithoutNotify(float v) {
    if (!std::isfinite(v)) return;
    // std::clamp needs its lower bound first, so the limits are ordered here in case minValue is
    // above maxValue.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    _value = v;
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    const float before = _value;
    SetValueWithoutNotify(v);
    // Compares what was stored, not what was asked for: with wholeNumbers on, going from 3.2 to
    // 3.4 stores 3 both times and tells nobody.
    if (_value == before) return;
    OnValueChanged.Invoke(_value);
    // Calls that name no arguments take the new value, the way a slider feeds a setter.
    for (const SceneEvent& call : onValueChangedEvents.calls) {
        if (!call.args.empty()) continue;
        GameObject* target = call.target.Get();
        if (!target) continue;
        const Value arg = _value;
        if (Component* c = target->GetComponent(call.component))
            c->CallMethod(call.method, std::span<const Value>(&arg, 1));
    }
    // Calls that bring their own arguments are copied to a separate list, so that Invoke does not
    // also run the ones already given the new value.
    SceneEventList fixedArgs;
    for (const SceneEvent& call : onValueChangedEvents.calls)
        if (!call.args.empty()) fixedArgs.calls.push_back(call);
    if (!fixedArgs.empty()) fixedArgs.Invoke();
}

// Writes only the anchors along the slider's axis, so the layout across it stays as set up. Either
// rectangle may be absent.
void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin[axis] = 0.0f;
        fill->anchorMax[axis] = t;
        fill->UpdateLayout();
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin[axis] = t;
        handle->anchorMax[axis] = t;
        handle->UpdateLayout();
    }
}

void Slider::SetFromPointer(const PointerEventData& e) {
    if (!interactable) return;
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const Canvas* canvas = GetComponentInParent<Canvas>();
    glm::vec2 local;
    if (!rt->ScreenPointToLocalPoint(e.position, canvas && canvas->IsWorldSpace() ? canvas->EventCamera() : nullptr,
                                     local))
        return;
    const glm::vec4 r = rt->Rect();
    const int axis = vertical ? 1 : 0;
    const float start = axis == 0 ? r.x : r.y, length = axis == 0 ? r.z : r.w;
    if (length <= 0.0f) return;
    const float t = std::clamp((local[axis] - start) / length, 0.0f, 1.0f);
    // With a start of -100 and a length of 200, a local position of 50 gives t = 0.75, which is
    // 7.5 on a range of 0 to 10.
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(PointerEventData& e) { SetFromPointer(e); }
// Without the threshold the drag begins on the first movement, so the handle does not lag behind
// the pointer.
void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }
void Slider::OnDrag(PointerEventData& e) { SetFromPointer(e); }

}  // namespace Engine
