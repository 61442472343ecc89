#pragma once
namespace Engine {

class Registry;

// Adds the ik module's types, enum names and subsystems to the registry (engine/core/Registry.h).
void RegisterIKModule(Registry& r);

}  // namespace Engine
