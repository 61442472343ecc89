#pragma once
namespace Engine {

class Registry;

// Adds the navigation debug view (engine/navview) to the registry (engine/core/Registry.h).
void RegisterNavViewModule(Registry& r);

}  // namespace Engine
