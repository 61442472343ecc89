#pragma once
namespace Engine {
class Registry;
}  // namespace Engine

namespace Game {
// The bots and the bosses' World-wide pieces they listen to.
void RegisterBotsModule(Engine::Registry& r);
}  // namespace Game
