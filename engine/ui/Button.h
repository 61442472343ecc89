#pragma once
// A clickable element: tints its graphic for the normal, highlighted, pressed and disabled
// looks and raises OnClick (and its scene event list) on a click while interactable.
#include "engine/core/Event.h"
#include "engine/core/SceneEventList.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Button : public Behaviour,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
    SANDBOX_REFLECT(Button);

public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // null: the graphic on the same object
    Color normalColor = Color::White();
    Color highlightedColor = Color(0.96f, 0.96f, 0.96f, 1.0f);
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1.0f);
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);

    Event<> OnClick;
    SceneEventList onClickEvents;  // content-configured actions, run after OnClick

    // Also shows the new state at once (setting the field waits for the next pointer event).
    void SetInteractable(bool value);
    // Interactable, and no canvas group above forbids interaction.
    bool IsInteractable() const;
    // Clicks the button as a pointer would (scene scripts, tests).
    void Press();
    // The keyboard or gamepad focus of a menu rests on it: it shows its highlighted look.
    void SetSelected(bool selected);
    bool IsSelected() const { return _selected; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplyTint();
    Graphic* Target() const;
    bool _pressed = false;
    bool _hovered = false;
    bool _selected = false;
};

}  // namespace Engine
