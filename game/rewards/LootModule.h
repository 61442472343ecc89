#pragma once
namespace Engine {
class Registry;
}  // namespace Engine

namespace Game {
// Loot boxes and reward timers, the bot population, and the value and timer displays.
void RegisterLootModule(Engine::Registry& r);
}  // namespace Game
