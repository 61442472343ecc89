/*
 * Looks up the level's bot limit once at start, then polls it each frame and writes the count into
 * the text. Without a limit or a text the update does nothing.
 */
#include "game/Bots/BotsCountUI.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingCheck.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/BuildingSystem/BuildingBotsLimit.h"

namespace Bots {

SANDBOX_DESCRIBE(BotsCountUI) { t.Field("_countTMP", &BotsCountUI::_countTMP); }

void BotsCountUI::OnStart() {
    _botsLimit = Engine::Ref<BuildingSystem::BuildingBotsLimit>(
        GetWorld().FindObjectOfType<BuildingSystem::BuildingBotsLimit>());
    if (!_botsLimit)
        Engine::Log::Warning("{}: the level has no bot limit; no count is shown", Engine::SettingWhere(*this));
}

void BotsCountUI::OnUpdate() {
    const BuildingSystem::BuildingBotsLimit* limit = _botsLimit.Get();
    Engine::Text* text = _countTMP.Get();
    if (!limit || !text) return;
    const int count = limit->CurrentBotsCount();
    // A limit of 17 with 3 bots reads "3 / 16".
    const int max = limit->MaxBotsCount() - 1;
    // The shown values start at -1, so the first real count is written even when it is 0.
    if (count == _shownCount && max == _shownMax) return;
    _shownCount = count;
    _shownMax = max;
    text->SetText(fmt::format("{} / {}", count, max));
}

}  // namespace Bots
