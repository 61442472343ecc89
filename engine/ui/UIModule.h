#pragma once
namespace Engine {

class Registry;

// Adds the ui module's types, enum names and subsystems to the registry (engine/core/Registry.h).
void RegisterUIModule(Registry& r);

}  // namespace Engine
