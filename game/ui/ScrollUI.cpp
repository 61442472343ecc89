/*
 * Turns a vertical drag on a pad into a value from -1 to 1, measured from where the finger landed.
 * The pointer handlers admit one finger at a time and pass its positions to PointerDown, Drag and
 * PointerUp. One instance per world is registered in a world-local slot.
 */
#include "game/ui/ScrollUI.h"

#include <algorithm>

#include "engine/core/SettingCheck.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

using namespace Engine;

SANDBOX_DESCRIBE(ScrollUI) { t.Field("_knob", &ScrollUI::_knob).Field("_speed", &ScrollUI::_speed); }

namespace {
struct ScrollSlot {
    Ref<ScrollUI> instance;
};
}  // namespace

ScrollUI* ScrollUI::Instance(World& world) { return world.Local<ScrollSlot>().instance.Get(); }

void ScrollUI::OnCreate() {
    Ref<ScrollUI>& slot = GetWorld().Local<ScrollSlot>().instance;
    // The first instance keeps the slot; a later one destroys its object and never registers.
    if (slot && slot.Get() != this) {
        Log::Warning("{}: the level already has a range control; this one removes itself", SettingWhere(*this));
        Destroy(GetGameObject());
    } else {
        slot = this;
    }
    if (!std::isfinite(_speed) || _speed < 0.0f) {
        Log::Warning("{}: field _speed must be 0 or more metres per second, got {}; using 15", SettingWhere(*this),
                     _speed);
        _speed = 15.0f;
    }
    // The pad starts hidden and must be activated from outside.
    GetGameObject()->SetActive(false);
}

void ScrollUI::OnDestroy() {
    Ref<ScrollUI>& slot = GetWorld().Local<ScrollSlot>().instance;
    // Only the registered instance clears the slot, so a duplicate's end leaves the first in
    // place.
    if (slot.Get() == this) slot = nullptr;
}

// Without this, hiding the pad during a drag would leave _held set and the next finger refused.
void ScrollUI::OnDisable() { PointerUp(); }

void ScrollUI::PointerDown(glm::vec2 screen) {
    _held = true;
    _down = screen;
    _value = 0.0f;
}

void ScrollUI::Drag(glm::vec2 screen) {
    if (!_held) return;
    const auto* rect = GetComponent<RectTransform>();
    glm::vec3 corners[4];
    float half = 100.0f;
    if (rect) {
        rect->GetWorldCorners(corners);
        // Half the pad's height is full deflection, and the floor of 1 prevents division by zero.
        // On a pad 200 high, moving up 50 gives 0.5; with sizeDelta.y also 200 the knob moves 25.
        half = std::max(1.0f, (corners[1].y - corners[0].y) * 0.5f);
    }
    _value = std::clamp((screen.y - _down.y) / half, -1.0f, 1.0f);
    // The knob shows the value, at most halfway to the pad's ends.
    if (RectTransform* knob = _knob.Get())
        knob->SetAnchoredPosition({0.0f, rect ? _value * rect->sizeDelta.y * 0.25f : 0.0f});
}

void ScrollUI::PointerUp() {
    _held = false;
    _value = 0.0f;
    _pointerId = -1;
    if (RectTransform* knob = _knob.Get()) knob->SetAnchoredPosition({0.0f, 0.0f});
}

void ScrollUI::OnPointerDown(PointerEventData& eventData) {
    if (_held) return;  // the first finger owns the pad until it lifts
    _pointerId = eventData.pointerId;
    PointerDown(eventData.position);
}

void ScrollUI::OnPointerUp(PointerEventData& eventData) {
    // Other fingers lifting do not end the drag.
    if (eventData.pointerId == _pointerId) PointerUp();
}

void ScrollUI::OnDrag(PointerEventData& eventData) {
    if (eventData.pointerId == _pointerId) Drag(eventData.position);
}

// Without a threshold even a small movement counts as dragging.
void ScrollUI::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }
