#pragma once
namespace Engine {

class Registry;

// Adds the fx module's types, enum names and subsystems to the registry (engine/core/Registry.h).
void RegisterFxModule(Registry& r);

}  // namespace Engine
