#pragma once
// Keyboard and gamepad use of a menu: the arrows (or W and S, the left stick or the d-pad) move
// the focus over the menu's buttons in hierarchy order, Enter, Space or the pad's south button presses
// the focused one, left and right (A, D, the stick) adjust it (a setting steps its value), and
// the pad's east button goes back. The mouse and fingers keep clicking as before; a button the
// mouse moves onto takes no focus away, so both ways work side by side.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {

class Button;

class MenuNavigation : public Behaviour {
    SANDBOX_REFLECT(MenuNavigation);

public:
    // (button, -1 or +1): left or right on the focused button.
    Event<Button*, int> OnAdjust;
    Event<> OnBack;
    // Hears no keys or pads while set (a settings row waiting for a key to bind).
    bool suspended = false;
    // A panel open over play (the build catalogue, the weapon list): only the pad's d-pad moves the
    // focus and its south and east buttons press and go back, since the keys and the left stick
    // still steer the player meanwhile.
    bool padOnly = false;

    // Whether any menu is open and walked: the d-pad and the pad's buttons are its meanwhile.
    static bool AnyOpen(const World& world);

    Button* Selected() const;
    void Select(Button* button);
    // Moves the focus by `steps` buttons, wrapping round.
    void Move(int steps);

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void Collect();
    std::vector<Button*> _buttons;
    Ref<Button> _selected;
    // The stick's last direction, so that holding it moves one step.
    int _stickY = 0;
    int _stickX = 0;
    int _dpadY = 0;
    int _dpadX = 0;
};

}  // namespace Engine
