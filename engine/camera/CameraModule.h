#pragma once
namespace Engine {

class Registry;

// Adds the camera module's types, enum names and subsystems to the registry (engine/core/Registry.h).
void RegisterCameraModule(Registry& r);

}  // namespace Engine
