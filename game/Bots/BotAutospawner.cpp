/*
 * Spawns copies of random bot templates at random spawn points from a single routine. OnStart
 * first drops empty references and brings the minimum into range, because SpawnOne draws an index
 * from both lists and needs each to hold something. After the first fill the routine asks the
 * building system for its bot count on every round and adds at most one bot.
 */
#include "game/Bots/BotAutospawner.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingCheck.h"
#include "engine/core/World.h"
#include "game/Bots/BotBehaviour.h"
#include "game/BuildingSystem/BuildingBotsLimit.h"
#include "game/BuildingSystem/BuildingController.h"
#include "game/foundation/TimersHelper.h"

namespace Bots {

SANDBOX_DESCRIBE(BotAutospawner::Bots) { t.Field("bots", &BotAutospawner::Bots::bots); }

SANDBOX_DESCRIBE(BotAutospawner) {
    t.Field("_minimumBots", &BotAutospawner::_minimumBots)
        .Field("_bots", &BotAutospawner::_bots)
        .Field("_spawnPoints", &BotAutospawner::_spawnPoints);
}

void BotAutospawner::OnStart() {
    const std::string where = Engine::SettingWhere(*this);
    std::erase_if(_bots.bots, [](const Engine::Ref<BotBehaviour>& b) { return !b; });
    std::erase_if(_spawnPoints, [](const Engine::Ref<Engine::Transform>& p) { return !p; });
    if (_bots.bots.empty() || _spawnPoints.empty()) {
        Engine::Log::Warning("{}: field {} is empty; no bots are spawned", where,
                             _bots.bots.empty() ? "_bots.bots has no bot template and" : "_spawnPoints");
        return;
    }
    if (_minimumBots < 0 || _minimumBots > MaxMinimumBots) {
        const int fixed = _minimumBots < 0 ? 0 : MaxMinimumBots;
        Engine::Log::Warning("{}: field _minimumBots is {}; it must be 0 to {}, so {} it is", where, _minimumBots,
                             MaxMinimumBots, fixed);
        _minimumBots = fixed;
    }
    StartRoutine(Spawning());
}

Engine::Routine BotAutospawner::Spawning() {
    co_await TimersHelper::Wait3;
    // A minimum of 5 makes four bots here; 0 and 1 make none, as the loop's bound is then below 1.
    for (int i = 0; i < _minimumBots - 1; ++i) SpawnOne();
    bool warned = false;
    while (true) {
        co_await TimersHelper::Wait5;
        // Looked up again each round, so a controller or limit that turns up later starts the
        // top-up; `warned` keeps the complaint to one per routine.
        const BuildingSystem::BuildingController* building = BuildingSystem::BuildingController::Instance(GetWorld());
        const BuildingSystem::BuildingBotsLimit* limit = building ? building->BotsLimit() : nullptr;
        if (!limit) {
            if (!warned)
                Engine::Log::Warning("{}: the level has no building bot limit to count bots; no top-up",
                                     Engine::SettingWhere(*this));
            warned = true;
            continue;
        }
        if (limit->CurrentBotsCount() < _minimumBots) SpawnOne();
    }
}

void BotAutospawner::SpawnOne() {
    Engine::Random& random = GetRandom();
    const Engine::Transform* point =
        _spawnPoints[static_cast<size_t>(random.Range(0, static_cast<int>(_spawnPoints.size())))].Get();
    const BotBehaviour* bot =
        _bots.bots[static_cast<size_t>(random.Range(0, static_cast<int>(_bots.bots.size())))].Get();
    // OnStart removed the references that were empty then, but a point or template can go away
    // later; such a draw skips this spawn, and the next round draws again.
    if (!point || !bot) return;
    Engine::Instantiate(*bot, point->Position(), glm::quat(1, 0, 0, 0));
}

}  // namespace Bots
