/*
 * Reports a crossing to analytics, then closes itself through _isReady until a timed routine opens
 * it again. Creation fixes the wait used by that routine, whether an entry or a re-enabling starts
 * it.
 */
#include "game/triggers/CharacterTriggerEvent.h"

#include "game/rewards/AnalyticsSender.h"

namespace Triggers {

SANDBOX_DESCRIBE(CharacterTriggerEvent) {
    t.Base<AbstractCharacterTrigger>()
        .Field("_delay", &CharacterTriggerEvent::_delay)
        .Field("_isReady", &CharacterTriggerEvent::_isReady)
        .Field("_analMessage", &CharacterTriggerEvent::_analMessage);
}

void CharacterTriggerEvent::OnCreate() {
    if (_delay < 0) {
        Engine::Log::Warning("CharacterTriggerEvent {}: _delay {} is below 0; using 0", Name(), _delay);
        _delay = 0;
    }
    _wait = static_cast<float>(_delay);
}

void CharacterTriggerEvent::OnEnable() {
    // Switching off stopped the cool-down routine; without this the marker would never report again.
    if (!_isReady) StartRoutine(CoolDown());
}

void CharacterTriggerEvent::OnCharacterEnter() {
    // Entries during the cool-down are dropped, not queued: with _delay 30, a crossing 10 seconds
    // after a report sends nothing and does not lengthen the wait.
    if (!_isReady) return;
    Engine::Log::Info("Triggered {}", _analMessage);
    AnalyticsSender::SendEvent(GetWorld(), AnalyticsEventType::Trigger, "type", _analMessage);
    _isReady = false;
    StartRoutine(CoolDown());
}

Engine::Routine CharacterTriggerEvent::CoolDown() {
    co_await Engine::Wait(_wait);
    _isReady = true;
}

}  // namespace Triggers
