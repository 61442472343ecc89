/*
 * Registers the camera enums, the reflected types and the camera system under the names scene data
 * uses.
 */
#include "engine/camera/CameraModule.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Registry.h"

namespace Engine {

// The numbers follow the declaration order of the enums in VirtualCamera.h, so both must change
// together.
void RegisterCameraModule(Registry& r) {
    r.AddEnum<CameraBodyMode>({{"None", 0}, {"ThirdPersonFollow", 1}, {"HardLockToTarget", 2}});
    r.AddEnum<CameraAimMode>({{"None", 0}, {"FreeLook", 1}, {"LookAtTarget", 2}, {"SameAsFollowTarget", 3}});
    r.AddType<CameraBrain>("CameraBrain");
    r.AddType<AxisState>("AxisState");
    r.AddType<FramingBody>("FramingBody");
    r.AddType<VirtualCamera>("VirtualCamera");
    r.AddSubsystem<CameraSystem>(42);
}

}  // namespace Engine
