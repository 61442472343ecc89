#pragma once
// Switches an object on every `_timer` seconds of game time, forever: a panel that hides itself
// (the coffee break) comes back on the period.
#include "engine/core/Core.h"

namespace Effects {

class EnableByTimer : public Engine::Behaviour {
    SANDBOX_REFLECT(EnableByTimer);

public:
    void OnStart() override;

private:
    Engine::Routine Period();
    int _timer = 30;
    Engine::Ref<Engine::GameObject> _gameObject;
};

}  // namespace Effects
