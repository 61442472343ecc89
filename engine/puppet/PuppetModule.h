#pragma once
namespace Engine {

class Registry;

// Adds the puppet module's types, enum names and subsystems to the registry (engine/core/Registry.h).
void RegisterPuppetModule(Registry& r);

}  // namespace Engine
