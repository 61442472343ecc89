#pragma once
namespace Engine {
class Registry;
}  // namespace Engine

namespace Game {
// Character and object triggers, gates, and the tweened UI effects.
void RegisterTriggersModule(Engine::Registry& r);
}  // namespace Game
