#pragma once
namespace Engine {
class Registry;
}

namespace Game {
// The weapons' component types, listed by the game's registration.
void RegisterWeaponsModule(Engine::Registry& r);
}  // namespace Game
