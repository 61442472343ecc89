#pragma once
namespace Engine {
class Registry;
}  // namespace Engine

namespace Game {

// Adds the game's own component types and enum names to the registry. A new component gets
// its line here (game/GameModule.cpp).
void RegisterGameModule(Engine::Registry& r);

// Registers every engine module and the game, once per process; the app and the test and
// benchmark mains call it before they create a World.
void RegisterModules();

}  // namespace Game
