#pragma once
namespace Engine {

class Registry;

// Adds the render module's types, enum names and subsystems to the registry (engine/core/Registry.h).
void RegisterRenderModule(Registry& r);

}  // namespace Engine
