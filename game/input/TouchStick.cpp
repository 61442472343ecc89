/*
 * Feeds finger positions to the base stick, whose centre moves to where the thumb lands. Down
 * claims the stick for one pointer and places the ring, Drag passes the point on and moves the
 * knob, and Up releases the stick and puts both parts back. Down and Drag first convert the point
 * to this object's local space and drop the event if that fails.
 */
#include "game/input/TouchStick.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

SANDBOX_DESCRIBE(TouchStick) {
    t.Base<Engine::OnScreenStick>().Field("_base", &TouchStick::_base).Field("_knob", &TouchStick::_knob);
}

// The ring's rest is read when the first thumb lands: by then the layout has placed it.
void TouchStick::OnStart() {}

bool TouchStick::ToLocal(glm::vec2 screen, glm::vec2& local) const {
    const auto* rect = GetComponent<Engine::RectTransform>();
    const auto* canvas = GetComponentInParent<Engine::Canvas>();
    if (!rect || !canvas) return false;
    return rect->ScreenPointToLocalPoint(screen, canvas->IsWorldSpace() ? canvas->EventCamera() : nullptr, local);
}

void TouchStick::PlaceKnob() {
    if (_knob) _knob->SetLocalPosition({_origin.x + KnobOffset().x, _origin.y + KnobOffset().y, 0.0f});
}

void TouchStick::Rest() {
    _pointerId = NoPointer;
    // Before the first touch no rest position is known, and moving the ring would send it to zero.
    if (!_restTaken) return;
    _origin = glm::vec2(_baseRest);
    if (_base) _base->SetLocalPosition(_baseRest);
    if (_knob) _knob->SetLocalPosition(_baseRest);
}

void TouchStick::Down(int pointerId, glm::vec2 screen) {
    glm::vec2 local;
    if (_pointerId != NoPointer || !ToLocal(screen, local)) return;
    if (!_restTaken && _base) _baseRest = _base->LocalPosition();
    _restTaken = true;
    _pointerId = pointerId;
    // The ring stays whole on screen: a thumb that lands at the zone's edge puts the centre a
    // range inside it.
    if (const auto* rect = GetComponent<Engine::RectTransform>()) {
        const glm::vec4 r = rect->Rect();
        const float m = MovementRange();
        // With a range of 50 and a zone from 0 to 400, a landing at 10 becomes 50. The size test
        // keeps each clamp's low bound below its high one.
        if (r.z > 2 * m && r.w > 2 * m)
            local = {std::clamp(local.x, r.x + m, r.x + r.z - m), std::clamp(local.y, r.y + m, r.y + r.w - m)};
    }
    _origin = local;
    if (_base) _base->SetLocalPosition({local.x, local.y, 0.0f});
    OnScreenStick::OnPointerDown(local);
    // The true finger point follows at once, since clamping may have moved the centre away from
    // it. Drag accepts it because the id is already stored.
    Drag(pointerId, screen);
}

void TouchStick::Drag(int pointerId, glm::vec2 screen) {
    glm::vec2 local;
    if (pointerId != _pointerId || !ToLocal(screen, local)) return;
    OnScreenStick::OnDrag(local);
    PlaceKnob();
}

void TouchStick::Up(int pointerId) {
    if (pointerId != _pointerId) return;
    OnScreenStick::OnPointerUp();
    Rest();
}

void TouchStick::OnPointerDown(Engine::PointerEventData& e) { Down(e.pointerId, e.position); }
void TouchStick::OnPointerUp(Engine::PointerEventData& e) { Up(e.pointerId); }
void TouchStick::OnDrag(Engine::PointerEventData& e) { Drag(e.pointerId, e.position); }
void TouchStick::OnInitializePotentialDrag(Engine::PointerEventData& e) { e.useDragThreshold = false; }

void TouchStick::OnDisable() {
    Rest();
    OnScreenStick::OnDisable();
}
