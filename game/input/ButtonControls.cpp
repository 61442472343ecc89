/*
 * While enabled, listens to whichever action GetAction names and passes each performed callback
 * on, first to the code event and then to the scene event.
 */
#include "game/input/ButtonControls.h"

SANDBOX_DESCRIBE(ButtonControls) { t.Field("onPressed", &ButtonControls::onPressed); }

void ButtonControls::Action(const Engine::InputAction::CallbackContext&) {
    OnPressed.Invoke();
    onPressed.Invoke();
}

void ButtonControls::OnCreate() { EnsureGameControls(GetWorld()); }

void ButtonControls::OnEnable() {
    Controls::OnEnable();
    // Remembered so that OnDisable unsubscribes from this same action without asking GetAction
    // again.
    _subscribed = GetAction();
    if (_subscribed) _subscribed->OnPerformed.Add(this, &ButtonControls::Action);
}

void ButtonControls::OnDisable() {
    if (_subscribed) _subscribed->OnPerformed.Remove(this, &ButtonControls::Action);
    _subscribed = nullptr;
}
