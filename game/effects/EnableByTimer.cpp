/*
 * OnStart raises a period below one second to 1 and starts an endless routine that switches the
 * target on after each wait.
 */
#include "game/effects/EnableByTimer.h"

#include "engine/core/Log.h"
#include "engine/core/SettingCheck.h"

namespace Effects {

SANDBOX_DESCRIBE(EnableByTimer) {
    t.Field("_timer", &EnableByTimer::_timer).Field("_gameObject", &EnableByTimer::_gameObject);
}

void EnableByTimer::OnStart() {
    if (_timer < 1) {
        // Zero would switch it on every frame, so the panel could never be closed.
        Engine::Log::Warning("{}: _timer is {} s; it needs at least 1, so 1 it is", Engine::SettingWhere(*this),
                             _timer);
        _timer = 1;
    }
    if (!_gameObject)
        Engine::Log::Warning("{}: _gameObject is not set; nothing is switched on", Engine::SettingWhere(*this));
    StartRoutine(Period());
}

// The wait comes first, so with _timer at 30 the target is switched on after about 30, 60 and 90
// seconds, not at start.
Engine::Routine EnableByTimer::Period() {
    for (;;) {
        co_await Engine::Wait(static_cast<float>(_timer));
        // Looked up anew each round; a missing target skips that round.
        if (Engine::GameObject* target = _gameObject.Get()) target->SetActive(true);
    }
}

}  // namespace Effects
