/*
 * Keeps a running count of bots by listening to their created and destroyed events while enabled,
 * and checks its own setting on creation. It enforces nothing itself: placement code reads the
 * count and the maximum and decides.
 */
#include "game/BuildingSystem/BuildingBotsLimit.h"

#include "engine/core/SettingCheck.h"
#include "game/Bots/BotBehaviour.h"

using namespace Engine;

namespace BuildingSystem {

SANDBOX_DESCRIBE(BuildingBotsLimit) { t.Field("MaxBotsCount", &BuildingBotsLimit::_maxBotsCount); }

void BuildingBotsLimit::OnCreate() {
    // A maximum of 0 or less would make LimitReached true with no bots at all.
    if (_maxBotsCount < 1) {
        Log::Error("{}: MaxBotsCount must be at least 1, got {}; using 10", SettingWhere(*this), _maxBotsCount);
        _maxBotsCount = 10;
    }
}

void BuildingBotsLimit::OnEnable() {
    Bots::BotBehaviour::OnCreated(GetWorld()).Add(this, &BuildingBotsLimit::BotCreated);
    Bots::BotBehaviour::OnDestroyed(GetWorld()).Add(this, &BuildingBotsLimit::BotDestroyed);
}

void BuildingBotsLimit::OnDisable() {
    Bots::BotBehaviour::OnCreated(GetWorld()).Remove(this, &BuildingBotsLimit::BotCreated);
    Bots::BotBehaviour::OnDestroyed(GetWorld()).Remove(this, &BuildingBotsLimit::BotDestroyed);
}

}  // namespace BuildingSystem
