#pragma once
namespace Engine {

class Registry;

// Adds the core module's types, enum names to the registry (engine/core/Registry.h).
void RegisterCoreModule(Registry& r);

}  // namespace Engine
