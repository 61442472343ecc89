#pragma once
namespace Engine {
class Registry;
}  // namespace Engine

namespace Game {
// The hover-board rig, its skins and the stored skin unlocks.
void RegisterHoverBoardModule(Engine::Registry& r);
}  // namespace Game
