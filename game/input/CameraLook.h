#pragma once
// Turns the look pad's output into camera motion: yaw from the pad's x, pitch from its y. The
// pad's output is in screen pixels; it is read in canvas units, so one swipe across the screen
// turns the camera as far on a small phone as on a large one. Pitch moves by a share of the
// camera's pitch range rather than by degrees, so the pad looks up and down at a pace that
// matches the range.
#include "engine/core/Core.h"

class CameraController;
class JoystickCamera;

class CameraLook : public Engine::Behaviour {
    SANDBOX_REFLECT(CameraLook);

public:
    // The frame time the pad's formula was tuned at; other frame rates turn the same per swipe.
    static constexpr float ReferenceDt = 1.0f / 60.0f;

    // (yaw, pitch) in degrees for one frame of `dt` with pad output `pad` (canvas units).
    glm::vec2 LookDelta(glm::vec2 pad, float dt, float pitchRange) const;

    void OnStart() override;
    void OnUpdate() override;

private:
    Engine::Ref<JoystickCamera> _cameraJoystick;
    // Null: the main camera's orbit controller, taken at the first frame.
    Engine::Ref<CameraController> _camera;
    float _lookSpeed = 0.45f;
};
