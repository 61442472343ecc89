#pragma once
namespace Engine {

class Registry;

// Adds the input module's types, enum names and subsystems to the registry (engine/core/Registry.h).
void RegisterInputModule(Registry& r);

}  // namespace Engine
