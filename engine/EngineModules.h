#pragma once
namespace Engine {

class Registry;

// Every engine module's registration function, bottom to top (cmake/Modules.cmake).
void RegisterEngineModules(Registry& r);

}  // namespace Engine
