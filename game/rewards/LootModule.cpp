#include "game/rewards/LootModule.h"

#include "engine/core/Registry.h"

namespace Game {

void RegisterLootModule([[maybe_unused]] Engine::Registry& r) {}

}  // namespace Game
