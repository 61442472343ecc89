#pragma once
namespace Engine {
class Registry;
}  // namespace Engine

namespace Game {
// Building from the catalogue: the creator, the pivot, limits, deletion and the catalogue UI.
void RegisterBuildingModule(Engine::Registry& r);
}  // namespace Game
