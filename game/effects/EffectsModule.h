#pragma once
namespace Engine {
class Registry;
}  // namespace Engine

namespace Game {
// The audio player, the sound sets and the visual-effect helpers.
void RegisterEffectsModule(Engine::Registry& r);
}  // namespace Game
