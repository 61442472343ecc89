#include "game/effects/EffectsModule.h"

#include "engine/core/Registry.h"

namespace Game {

void RegisterEffectsModule([[maybe_unused]] Engine::Registry& r) {}

}  // namespace Game
