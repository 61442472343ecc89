#pragma once
namespace Engine {

class Registry;

// Adds the anim module's types, enum names, subsystems and loaders to the registry (engine/core/Registry.h).
void RegisterAnimModule(Registry& r);

}  // namespace Engine
