#pragma once
namespace Engine {

class Registry;

// Adds the tween module's types, enum names and subsystems to the registry (engine/core/Registry.h).
void RegisterTweenModule(Registry& r);

}  // namespace Engine
