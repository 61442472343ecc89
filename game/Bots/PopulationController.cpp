/*
 * Counts bots through BotHealth's spawn and death notifications and replaces them after deaths.
 * OnCreate subscribes and drops empty references, OnStart sets the counter from the living bots,
 * and BotDestroyed starts Replace when the count falls below the target. Replace does not change
 * the counter itself: the copy made by SpawnOne must raise the spawn notification. A level that
 * starts below the target is not filled up until a bot dies.
 */
#include "game/Bots/PopulationController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingCheck.h"
#include "engine/core/World.h"
#include "game/Bots/BotHealth.h"
#include "game/BuildingSystem/BuildableObject.h"
#include "game/foundation/TimersHelper.h"

namespace Bots {

SANDBOX_DESCRIBE(PopulationController) {
    t.Field("_spawnPoints", &PopulationController::_spawnPoints)
        .Field("_spawnable", &PopulationController::_spawnable)
        .Field("_targetPopulation", &PopulationController::_targetPopulation)
        .Field("_populationCounter", &PopulationController::_populationCounter);
}

void PopulationController::OnCreate() {
    BotHealth::OnBotSpawned(GetWorld()).Add(this, &PopulationController::BotSpawned);
    BotHealth::OnBotDestroyed(GetWorld()).Add(this, &PopulationController::BotDestroyed);
    std::erase_if(_spawnable, [](const Engine::Ref<BuildingSystem::BuildableObject>& b) { return !b; });
    std::erase_if(_spawnPoints, [](const Engine::Ref<Engine::Transform>& p) { return !p; });
    _canSpawn = !_spawnable.empty() && !_spawnPoints.empty();
    if (!_canSpawn && _targetPopulation > 0)
        Engine::Log::Warning("{}: field {} is empty; dead bots are not replaced", Engine::SettingWhere(*this),
                             _spawnable.empty() ? "_spawnable" : "_spawnPoints");
}

void PopulationController::OnStart() {
    // Bots made before this controller raised their notification before it listened; counting
    // only later ones would take each of their deaths for a missing bot and overshoot the target.
    int alive = 0;
    for (const BotHealth* health : GetWorld().FindObjectsOfType<BotHealth>())
        if (!health->IsDead()) ++alive;
    // Assigned, not added: living bots announced since OnCreate are already among those found.
    _populationCounter = alive;
}

void PopulationController::OnDestroy() {
    BotHealth::OnBotSpawned(GetWorld()).Remove(this, &PopulationController::BotSpawned);
    BotHealth::OnBotDestroyed(GetWorld()).Remove(this, &PopulationController::BotDestroyed);
}

void PopulationController::BotSpawned() { ++_populationCounter; }

void PopulationController::BotDestroyed() {
    --_populationCounter;
    // With a target of 16, a death taking the count from 16 to 15 starts a routine, one from 17 to
    // 16 does not. While disabled the controller still counts but starts no routine.
    if (_populationCounter < _targetPopulation && _canSpawn && IsActiveAndEnabled()) StartRoutine(Replace());
}

Engine::Routine PopulationController::Replace() {
    ++_replacing;
    // Several deaths can run several routines side by side; each rechecks the shared counter after
    // its wait and ends once the target is reached.
    while (_populationCounter < _targetPopulation) {
        const int before = _populationCounter;
        SpawnOne();
        if (_populationCounter == before) {
            // A template whose copy is no counted bot would be copied for ever.
            Engine::Log::Warning("{}: a copy of field _spawnable made no bot; replacing stops",
                                 Engine::SettingWhere(*this));
            break;
        }
        co_await TimersHelper::Wait1;
    }
    --_replacing;
}

void PopulationController::SpawnOne() {
    Engine::Random& random = GetRandom();
    const BuildingSystem::BuildableObject* bot =
        _spawnable[static_cast<size_t>(random.Range(0, static_cast<int>(_spawnable.size())))].Get();
    const Engine::Transform* point =
        _spawnPoints[static_cast<size_t>(random.Range(0, static_cast<int>(_spawnPoints.size())))].Get();
    // A reference can still turn null after OnCreate has filtered the lists, when its object is
    // destroyed; this call then spawns nothing.
    if (!point || !bot) return;
    Engine::Instantiate(*bot, point->Position(), glm::quat(1, 0, 0, 0));
}

}  // namespace Bots
