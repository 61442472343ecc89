#pragma once
// Turns its object every frame, after the frame's other work, so that its forward axis points
// at the main camera: labels and bars over things stay face-on wherever the player stands.
#include "engine/core/Core.h"

namespace Engine {
class Camera;
}

class Billboard : public Engine::Behaviour {
    SANDBOX_REFLECT(Billboard);

public:
    void OnStart() override;
    void OnLateUpdate() override;

private:
    Engine::Ref<Engine::Camera> _camera;
};
