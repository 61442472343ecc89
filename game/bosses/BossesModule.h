#pragma once
namespace Engine {
class Registry;
}  // namespace Engine

namespace Game {
// The bosses: their behaviour, the arena's activator and the boss UI.
void RegisterBossesModule(Engine::Registry& r);
}  // namespace Game
