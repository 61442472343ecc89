/*
 * Registers the loot, bot population and display types with the engine's registry under fixed
 * names. A single call to RegisterLootModule adds them all to the registry it is given.
 */
#include "game/rewards/LootModule.h"

#include "engine/core/Registry.h"

// Loot boxes and the reward timers.
#include "game/rewards/DeployingLootBox.h"
#include "game/rewards/LootBox.h"
#include "game/rewards/LootPreset.h"
#include "game/rewards/RewardReadyIndicator.h"
#include "game/rewards/RewardTimer.h"

// The bot population.
#include "game/Bots/BotAutospawner.h"
#include "game/Bots/BotsCountUI.h"
#include "game/Bots/PopulationController.h"

// Value and timer displays.
#include "game/ui/ProgressBar.h"
#include "game/ui/PublicTimerDrawer.h"
#include "game/ui/PublicValueDrawer.h"
#include "game/ui/PublicValueStateControl.h"
#include "game/ui/ScriptableFloatIndicator.h"
#include "game/ui/ScriptableIntIndicator.h"
#include "game/ui/ValueToText.h"

namespace Game {

// The strings are the names data uses, as in the "type": "LootBox" of a box's JSON, so changing
// one breaks the data that names it. The leading :: picks the class at global scope, since this
// function sits inside namespace Game.
void RegisterLootModule(Engine::Registry& r) {
    r.AddType<::LootPreset>("LootPreset");
    r.AddType<::LootBox>("LootBox");
    r.AddType<::DeployingLootBox>("DeployingLootBox");
    r.AddType<::RewardTimer>("RewardTimer");
    r.AddType<::RewardReadyIndicator>("RewardReadyIndicator");

    // A type nested in BotAutospawner; its registered name joins the two names without a
    // separator.
    r.AddType<Bots::BotAutospawner::Bots>("BotAutospawnerBots");
    r.AddType<Bots::BotAutospawner>("BotAutospawner");
    r.AddType<Bots::PopulationController>("PopulationController");
    r.AddType<Bots::BotsCountUI>("BotsCountUI");

    // Displays are registered like the rest; a new one needs its include above and a line here.
    r.AddType<::ScriptableFloatIndicator>("ScriptableFloatIndicator");
    r.AddType<::ScriptableIntIndicator>("ScriptableIntIndicator");
    r.AddType<::PublicValueDrawer>("PublicValueDrawer");
    r.AddType<::PublicValueStateControl>("PublicValueStateControl");
    r.AddType<::PublicTimerDrawer>("PublicTimerDrawer");
    r.AddType<::ValueToText>("ValueToText");
    r.AddType<::ProgressBar>("ProgressBar");
}

}  // namespace Game
