#include "game/player/HoverBoardModule.h"

#include "engine/core/Registry.h"

namespace Game {

void RegisterHoverBoardModule([[maybe_unused]] Engine::Registry& r) {}

}  // namespace Game
