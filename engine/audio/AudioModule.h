#pragma once
namespace Engine {

class Registry;

// Adds the audio module's types, enum names, subsystems and loaders to the registry (engine/core/Registry.h).
void RegisterAudioModule(Registry& r);

}  // namespace Engine
