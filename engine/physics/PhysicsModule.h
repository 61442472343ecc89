#pragma once
namespace Engine {

class Registry;

// Adds the physics module's types, enum names and subsystems to the registry (engine/core/Registry.h).
void RegisterPhysicsModule(Registry& r);

}  // namespace Engine
