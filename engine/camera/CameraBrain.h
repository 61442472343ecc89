#pragma once
// Sits on the main camera and hands it to the live virtual camera, blending over
// `DefaultBlendTime` with an ease in and out whenever the live one changes.
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace Engine {

class CameraBrain : public Behaviour {
    SANDBOX_REFLECT(CameraBrain);

public:
    ~CameraBrain() override;

    float defaultBlendTime = 0.6f;
    bool ignoreTimeScale = false;
    // Whether the live camera's lens (field of view, clip planes) is put on the camera too. Off
    // when something else owns the lens (the portrait field of view widens it on tall screens).
    bool applyLens = true;

    VirtualCamera* ActiveVirtualCamera() const { return _active.Get(); }
    bool IsBlending() const { return _blendTime > 0.0f && _blendElapsed < _blendTime; }
    // Raised with (incoming, outgoing) when the live camera changes.
    Event<VirtualCamera*, VirtualCamera*> OnCameraActivated;

    // One brain update (the "CameraBrainUpdate" step runs it every frame).
    void ManualUpdate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraSystem;
    Ref<VirtualCamera> _active;
    glm::vec3 _fromPosition{0.0f};
    glm::quat _fromRotation{1, 0, 0, 0};
    float _fromFov = 60.0f;
    float _blendTime = 0.0f;
    float _blendElapsed = 0.0f;
    int _systemIndex = -1;
};

}  // namespace Engine
