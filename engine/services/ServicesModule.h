#pragma once
namespace Engine {

class Registry;

// Adds the services module's types, enum names and subsystems to the registry (engine/core/Registry.h).
void RegisterServicesModule(Registry& r);

}  // namespace Engine
