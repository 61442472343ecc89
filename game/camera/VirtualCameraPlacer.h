#pragma once
// Keeps a virtual camera on this object's position (its rotation left to the camera), after the
// frame's other late work has moved this object and before the brain reads the camera.
#include "engine/core/Core.h"

namespace Engine {
class VirtualCamera;
}

class VirtualCameraPlacer : public Engine::Behaviour {
    SANDBOX_REFLECT(VirtualCameraPlacer);

public:
    void OnLateUpdate() override;

private:
    Engine::Ref<Engine::VirtualCamera> _camera;
};
