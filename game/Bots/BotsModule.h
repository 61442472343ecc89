#pragma once
namespace Engine {
class Registry;
}  // namespace Engine

namespace Game {
// The bots.
void RegisterBotsModule(Engine::Registry& r);
}  // namespace Game
