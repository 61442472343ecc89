/*
 * Passes pointer events on to the handlers of other objects. Down, up and drag each have a target,
 * and the drag target also gets the drag preparation. Forward finds the matching components on the
 * target and calls them with the same event object.
 */
#include "game/input/RedirectTouch.h"

SANDBOX_DESCRIBE(RedirectTouch) {
    t.Field("IPointerDownTargetO", &RedirectTouch::_pointerDownTarget)
        .Field("IPointerUpTargetO", &RedirectTouch::_pointerUpTarget)
        .Field("IDragTargetO", &RedirectTouch::_dragTarget);
}

namespace {
template <class Handler, class Call>
void Forward(Engine::GameObject* target, const RedirectTouch* self, Call&& call) {
    if (!target) return;
    for (Engine::Component* c : target->Components()) {
        // Skipping itself matters when the target is this very object, since the call would
        // otherwise recurse without end. Disabled components get nothing.
        if (c == self || !c->IsActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<Handler*>(c)) call(*h);
    }
}
}  // namespace

void RedirectTouch::OnPointerDown(Engine::PointerEventData& e) {
    Forward<Engine::IPointerDownHandler>(_pointerDownTarget.Get(), this, [&](auto& h) { h.OnPointerDown(e); });
}
void RedirectTouch::OnPointerUp(Engine::PointerEventData& e) {
    Forward<Engine::IPointerUpHandler>(_pointerUpTarget.Get(), this, [&](auto& h) { h.OnPointerUp(e); });
}
void RedirectTouch::OnDrag(Engine::PointerEventData& e) {
    Forward<Engine::IDragHandler>(_dragTarget.Get(), this, [&](auto& h) { h.OnDrag(e); });
}
// The drag target decides about the threshold, as if the finger had landed on it.
void RedirectTouch::OnInitializePotentialDrag(Engine::PointerEventData& e) {
    Forward<Engine::IInitializePotentialDragHandler>(_dragTarget.Get(), this,
                                                     [&](auto& h) { h.OnInitializePotentialDrag(e); });
}
