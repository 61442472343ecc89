/*
 * Runs a target's interaction after a character has stayed inside for the set delay. Entry starts
 * a routine that announces the count, waits and then interacts; leaving or disabling drops it. The
 * routine handle and the counting flag are cleared together, so IsCounting matches a pending
 * count.
 */
#include "game/triggers/TriggerInteractionDelayed.h"

#include <cmath>

#include "game/triggers/IInteractable.h"

namespace Triggers {

SANDBOX_DESCRIBE(TriggerInteractionDelayed) {
    t.Base<AbstractCharacterTrigger>()
        .Field("_targetInteractable", &TriggerInteractionDelayed::_targetInteractable)
        .Field("_delay", &TriggerInteractionDelayed::_delay);
}

void TriggerInteractionDelayed::SetTarget(Engine::Component* target) {
    _targetInteractable = Engine::Ref<Engine::Component>(target);
}

bool TriggerInteractionDelayed::IsCounting() const { return _counting; }

void TriggerInteractionDelayed::OnCreate() {
    // The finite check also catches NaN, which would pass a plain "below 0" test; -3 and NaN both
    // become 0.
    if (!std::isfinite(_delay) || _delay < 0.0f) {
        Engine::Log::Warning("TriggerInteractionDelayed {}: _delay {} must be 0 or more seconds; using 0", Name(),
                             _delay);
        _delay = 0.0f;
    }
    _wait = _delay;
}

void TriggerInteractionDelayed::OnStart() {
    if (!dynamic_cast<IInteractable*>(_targetInteractable.Get()))
        Engine::Log::Warning("TriggerInteractionDelayed {}: _targetInteractable is {}; staying inside does nothing",
                             Name(), _targetInteractable ? "not something to interact with" : "unset");
}

void TriggerInteractionDelayed::OnDisable() {
    // Switching off stops the count with the routine.
    _routine = {};
    _counting = false;
}

void TriggerInteractionDelayed::OnCharacterEnter() {
    // An earlier count is stopped first, so two entries can't lead to two interactions.
    if (_routine) StopRoutine(_routine);
    _routine = StartRoutine(DelayedInteract());
}

void TriggerInteractionDelayed::OnCharacterExit() {
    if (_routine) StopRoutine(_routine);
    _routine = {};
    _counting = false;
}

Engine::Routine TriggerInteractionDelayed::DelayedInteract() {
    _counting = true;
    OnInteractionStart(_wait);
    if (_wait > 0.0f) co_await Engine::Wait(_wait);
    else co_await Engine::NextFrame();
    _counting = false;
    // Cleared before Interact, so an exit or entry that the interaction causes finds no handle to
    // stop.
    _routine = {};
    // The target is looked up again after the wait, since it may have gone meanwhile; then nothing
    // happens.
    if (auto* target = dynamic_cast<IInteractable*>(_targetInteractable.Get())) target->Interact();
}

}  // namespace Triggers
