#include "engine/ui/MenuNavigation.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"

namespace Engine {

SANDBOX_DESCRIBE(MenuNavigation) { t.Field("padOnly", &MenuNavigation::padOnly).Method("Move", &MenuNavigation::Move); }

namespace {
// Past this a stick counts as pushed; back under the release it counts as let go.
constexpr float StickPress = 0.6f;
constexpr float StickRelease = 0.3f;

int StickDirection(float value, int last) {
    if (value > StickPress) return 1;
    if (value < -StickPress) return -1;
    return std::abs(value) < StickRelease ? 0 : last;
}
}  // namespace

void MenuNavigation::Collect() {
    _buttons.clear();
    GetGameObject()->GetComponentsInChildren(_buttons);
    std::erase_if(_buttons, [](Button* b) { return !b->IsInteractable(); });
}

bool MenuNavigation::AnyOpen(const World& world) {
    const std::vector<MenuNavigation*> menus = world.FindObjectsOfType<MenuNavigation>();
    return std::any_of(menus.begin(), menus.end(), [](const MenuNavigation* m) { return m->IsActiveAndEnabled(); });
}

Button* MenuNavigation::Selected() const { return _selected.Get(); }

void MenuNavigation::Select(Button* button) {
    if (Button* old = _selected.Get(); old && old != button) old->SetSelected(false);
    _selected = button;
    if (button) button->SetSelected(true);
}

void MenuNavigation::Move(int steps) {
    Collect();
    if (_buttons.empty()) return Select(nullptr);
    const auto it = std::find(_buttons.begin(), _buttons.end(), _selected.Get());
    if (it == _buttons.end()) return Select(_buttons.front());
    const int n = static_cast<int>(_buttons.size());
    const int index = ((static_cast<int>(it - _buttons.begin()) + steps) % n + n) % n;
    Select(_buttons[static_cast<size_t>(index)]);
}

void MenuNavigation::OnEnable() {
    Collect();
    Select(_buttons.empty() ? nullptr : _buttons.front());
    // A stick already held when the menu opens moves nothing until it is let go.
    // (The d-pad press that opened a panel, too.)
    _stickX = _stickY = _dpadX = _dpadY = 0;
    if (InputSystem* input = GetWorld().Get<InputSystem>())
        if (Gamepad* pad = input->GetGamepad()) {
            _stickY = StickDirection(-pad->LeftStick().y, 0);
            _stickX = StickDirection(pad->LeftStick().x, 0);
            const glm::vec2 dpad = pad->Stick(GamepadStick::Dpad);
            _dpadY = StickDirection(-dpad.y, 0);
            _dpadX = StickDirection(dpad.x, 0);
        }
}

void MenuNavigation::OnDisable() { Select(nullptr); }

void MenuNavigation::OnUpdate() {
    // Buttons made in the same activation as the menu may not take a reference yet when it is
    // enabled: the focus lands on the first one here, and again when its button has gone.
    if (!_selected.Get() || !_selected->IsInteractable()) Move(0);
    InputSystem* input = GetWorld().Get<InputSystem>();
    if (!input || suspended) return;
    const Keyboard& k = input->GetKeyboard();
    int vertical = 0, horizontal = 0;
    bool confirm = false, back = false;
    if (!padOnly) {
        if (k.WasPressedThisFrame(Key::UpArrow) || k.WasPressedThisFrame(Key::W)) vertical = -1;
        if (k.WasPressedThisFrame(Key::DownArrow) || k.WasPressedThisFrame(Key::S)) vertical = 1;
        if (k.WasPressedThisFrame(Key::LeftArrow) || k.WasPressedThisFrame(Key::A)) horizontal = -1;
        if (k.WasPressedThisFrame(Key::RightArrow) || k.WasPressedThisFrame(Key::D)) horizontal = 1;
        confirm = k.WasPressedThisFrame(Key::Enter) || k.WasPressedThisFrame(Key::NumpadEnter) ||
                  k.WasPressedThisFrame(Key::Space);
    }
    // Only hardware pads: the phone controls are a virtual pad, and a thumb on the stick under
    // a menu must not walk its focus.
    if (Gamepad* pad = input->GetGamepad()) {
        if (!padOnly) {
            const glm::vec2 stick = pad->LeftStick();
            const int y = StickDirection(-stick.y, _stickY);
            const int x = StickDirection(stick.x, _stickX);
            if (y != 0 && y != _stickY) vertical = y;
            if (x != 0 && x != _stickX) horizontal = x;
            _stickY = y;
            _stickX = x;
        }
        const glm::vec2 dpad = pad->Stick(GamepadStick::Dpad);
        const int y = StickDirection(-dpad.y, _dpadY);
        const int x = StickDirection(dpad.x, _dpadX);
        if (y != 0 && y != _dpadY) vertical = y;
        if (x != 0 && x != _dpadX) horizontal = x;
        _dpadY = y;
        _dpadX = x;
        confirm = confirm || pad->WasPressedThisFrame(GamepadButton::South);
        back = pad->WasPressedThisFrame(GamepadButton::East);
    }
    if (vertical != 0) Move(vertical);
    if (horizontal != 0)
        if (Button* b = _selected.Get()) OnAdjust.Invoke(b, horizontal);
    if (confirm)
        if (Button* b = _selected.Get(); b && b->IsInteractable()) b->Press();
    if (back) OnBack.Invoke();
}

}  // namespace Engine
