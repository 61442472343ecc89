#pragma once
// Scene events raise or lower the third-person framing: SetOffsetY tweens the tracked point's
// height over a second, ResetBodyOffset tweens it back to where the level put it.
#include "engine/core/Core.h"

namespace Engine {
class VirtualCamera;
}

class VirtualCameraAccess : public Engine::Behaviour {
    SANDBOX_REFLECT(VirtualCameraAccess);

public:
    static constexpr float TweenTime = 1.0f;

    void SetOffsetY(float newY);
    void ResetBodyOffset();

    void OnCreate() override;

private:
    void TweenTo(const glm::vec3& offset);

    Engine::Ref<Engine::VirtualCamera> _virtualCamera;
    glm::vec3 _bodyOffset{0};
    bool _hasBody = false;
};
