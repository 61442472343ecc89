#pragma once
// Counts the bots of the level from the bots' own notifications (placed, spawned, and the
// placement preview alike) and holds the most that placement allows.
//   {"type": "BuildingBotsLimit", "MaxBotsCount": 10}
#include "engine/core/Core.h"

namespace BuildingSystem {

class BuildingBotsLimit : public Engine::Behaviour {
    SANDBOX_REFLECT(BuildingBotsLimit);

public:
    int MaxBotsCount() const { return _maxBotsCount; }
    int CurrentBotsCount() const { return _currentBotsCount; }
    bool LimitReached() const { return _currentBotsCount >= _maxBotsCount; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void BotCreated() { ++_currentBotsCount; }
    void BotDestroyed() { --_currentBotsCount; }

    int _maxBotsCount = 10;
    int _currentBotsCount = 0;
};

}  // namespace BuildingSystem
