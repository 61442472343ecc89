/*
 * Turns pointer events, focus and enabled state into one tint on the target graphic, and turns
 * clicks into callbacks. The handlers only set or clear a flag and then call ApplyTint, which
 * works out the colour afresh from those flags and IsInteractable. Pointer clicks and scripted
 * presses both go through Press.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine {

SANDBOX_DESCRIBE(Button) {
    t.Field("interactable", &Button::interactable)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("highlightedColor", &Button::highlightedColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("onClick", &Button::onClickEvents)
        .Method("Press", &Button::Press);
}

Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

// Starts at the button's own object, so a group beside the button counts too. Disabled groups are
// skipped, and the nearest enabled group with ignoreParentGroups ends the walk after its own flag
// was checked.
bool Button::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled()) return false;
    for (const Transform* t = GetTransform(); t; t = t->Parent()) {
        const CanvasGroup* g = t->GetGameObject()->GetComponent<CanvasGroup>();
        if (g && g->Enabled()) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

void Button::SetInteractable(bool value) {
    interactable = value;
    ApplyTint();
}

// The order of the tests is the priority: a held button that the pointer has left keeps
// pressedColor, because OnPointerExit clears only _hovered.
void Button::ApplyTint() {
    Graphic* g = Target();
    if (!g) return;
    if (!IsInteractable()) g->tint = disabledColor;
    else if (_pressed) g->tint = pressedColor;
    else if (_hovered || _selected) g->tint = highlightedColor;
    else g->tint = normalColor;
}

void Button::Press() {
    if (!IsInteractable()) return;
    // Interactability is tested once, before both calls, so an OnClick listener that turns it off
    // does not stop onClickEvents.
    OnClick.Invoke();
    onClickEvents.Invoke();
}

void Button::SetSelected(bool selected) {
    _selected = selected;
    ApplyTint();
}

void Button::OnPointerDown(PointerEventData&) {
    _pressed = true;
    ApplyTint();
}
void Button::OnPointerUp(PointerEventData&) {
    _pressed = false;
    ApplyTint();
}
void Button::OnPointerClick(PointerEventData&) { Press(); }
void Button::OnPointerEnter(PointerEventData&) {
    _hovered = true;
    ApplyTint();
}
void Button::OnPointerExit(PointerEventData&) {
    _hovered = false;
    ApplyTint();
}
void Button::OnEnable() { ApplyTint(); }
void Button::OnDisable() {
    _pressed = _hovered = false;
    // Set directly, because ApplyTint would choose disabledColor for a button that is not
    // interactable. _selected is kept, so the focus look can return in OnEnable.
    if (Graphic* g = Target()) g->tint = normalColor;
}

}  // namespace Engine
