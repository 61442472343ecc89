#pragma once
namespace Engine {

class Registry;

// Adds the navigation module's types and subsystem to the registry (engine/core/Registry.h).
void RegisterNavModule(Registry& r);

}  // namespace Engine
