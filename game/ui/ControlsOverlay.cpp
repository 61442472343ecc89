/*
 * Shows a controls card once, picks the variant for the current device and takes it down by time
 * or by a press. OnStart decides whether a showing is due, and OnUpdate waits until no shell
 * screen is up before calling Show. From then on _shownFor drives everything: below 0 the card is
 * down, from 0 up it counts the seconds on screen.
 */
#include "game/ui/ControlsOverlay.h"

#include "engine/input/InputSystem.h"
#include "game/ui/GameSettings.h"
#include "game/ui/GameShell.h"
#include "game/ui/TouchHud.h"

SANDBOX_DESCRIBE(ControlsOverlay) {
    t.Field("_panel", &ControlsOverlay::_panel)
        .Field("_cards", &ControlsOverlay::_cards)
        .Field("_seconds", &ControlsOverlay::_seconds)
        .Field("_minSeconds", &ControlsOverlay::_minSeconds)
        .Method("Show", &ControlsOverlay::Show)
        .Method("Dismiss", &ControlsOverlay::Dismiss);
}

bool ControlsOverlay::IsShown() const { return _panel && _panel->ActiveSelf(); }

void ControlsOverlay::OnStart() {
    if (_panel) _panel->SetActive(false);
    // Automated runs never get the card by themselves.
    _pending = !GameSettings::Of(GetWorld()).controlsShown && !ShellState::Of(GetWorld()).automation;
}

void ControlsOverlay::Show() {
    _pending = false;
    auto* input = GetWorld().Get<Engine::InputSystem>();
    // Touch wins over a connected gamepad, and the keyboard is the fallback.
    _device = TouchSettings::Of(GetWorld()).touchFirst ? Device::Touch
              : input && input->GetGamepad()           ? Device::Gamepad
                                                       : Device::Keyboard;
    // The card's index must equal the Device value: Keyboard 0, Gamepad 1, Touch 2.
    for (size_t i = 0; i < _cards.size(); ++i)
        if (Engine::GameObject* card = _cards[i].Get())
            card->SetActive(static_cast<int>(i) == static_cast<int>(_device));
    if (_panel) _panel->SetActive(true);
    _shownFor = 0.0f;
    GameSettings& settings = GameSettings::Of(GetWorld());
    settings.controlsShown = true;
    settings.Save();
}

void ControlsOverlay::Dismiss() {
    if (_panel) _panel->SetActive(false);
    _shownFor = -1.0f;
}

bool ControlsOverlay::AnyPress() const {
    auto* input = GetWorld().Get<Engine::InputSystem>();
    if (!input) return false;
    for (Engine::DeviceKind kind : {Engine::DeviceKind::Keyboard, Engine::DeviceKind::Mouse,
                                    Engine::DeviceKind::Gamepad, Engine::DeviceKind::Touchscreen})
        for (const Engine::InputDevice* d : input->Devices(kind))
            if (!d->IsVirtual() && d->WasUpdatedThisFrame())
                for (uint16_t offset = 0; offset < Engine::MaxControlValues; ++offset)
                    if (d->WasPressedThisFrame(offset)) return true;
    return false;
}

void ControlsOverlay::OnUpdate() {
    if (_pending) {
        // Not over the start screen: the card is about playing.
        const GameShell* shell = GameShell::Find(GetWorld());
        if (!shell || shell->Current() == GameShell::Screen::None) Show();
        return;
    }
    if (_shownFor < 0.0f) return;
    // Unscaled time keeps the card running out even while game time is slowed or stopped.
    _shownFor += GetClock().UnscaledDeltaTime();
    // With the defaults a press at 0.3 seconds is ignored, one at 0.7 dismisses, and without any
    // the card goes at 10.
    if (_shownFor >= _seconds || (_shownFor >= _minSeconds && AnyPress())) Dismiss();
}
