/*
 * Each frame reads the look pad, converts its output to canvas units, turns that into yaw and
 * pitch steps, applies the player's touch response and adds the result to the camera's current
 * angles.
 */
#include "game/input/CameraLook.h"

#include "game/input/LookSettings.h"

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/input/JoystickCamera.h"
#include "game/player/CameraController.h"

SANDBOX_DESCRIBE(CameraLook) {
    t.Field("_cameraJoystick", &CameraLook::_cameraJoystick)
        .Field("_camera", &CameraLook::_camera)
        .Field("_lookSpeed", &CameraLook::_lookSpeed);
}

void CameraLook::OnStart() {
    if (!_camera)
        if (Engine::Camera* main = Engine::Camera::Main(GetWorld())) _camera = main->GetComponent<CameraController>();
    if (!_cameraJoystick)
        Engine::Log::Warning("CameraLook on '{}': no _cameraJoystick; the look pad turns nothing",
                             GetTransform()->Path());
}

glm::vec2 CameraLook::LookDelta(glm::vec2 pad, float dt, float pitchRange) const {
    // Written this way round so that a NaN is refused along with zero and negative times, before
    // the division below.
    if (!(dt > 0.0f)) return glm::vec2(0.0f);
    // The pad's output already carries one factor of the frame time; the look adds another.
    // Taking ReferenceDt squared over dt for it keeps the turn per swipe the same at any rate.
    const float t = ReferenceDt * ReferenceDt / dt;
    // With dt 1/60, pad (10, 10), the default speed and a pitch range of 100, this gives 1.5
    // degrees of yaw and -0.75 of pitch.
    return {t * pad.x * 200.0f * _lookSpeed * 0.1f, t * pad.y * _lookSpeed * -0.1f * pitchRange};
}

void CameraLook::OnUpdate() {
    if (!_cameraJoystick || !_camera) return;
    glm::vec2 pad = _cameraJoystick->GetPosition();
    if (pad == glm::vec2(0.0f)) return;
    // A scale factor of 2 halves the pad's pixels; a factor of zero is skipped to avoid dividing
    // by it.
    if (auto* canvas = _cameraJoystick->GetComponentInParent<Engine::Canvas>())
        if (canvas->ScaleFactor() > 0.0f) pad /= canvas->ScaleFactor();
    glm::vec2 d = LookDelta(pad, GetClock().DeltaTime(), _camera->yMaxLimit - _camera->yMinLimit);
    const LookResponse& touch = LookSettings::Of(GetWorld()).touch;
    d *= glm::vec2(touch.sensitivity, touch.VerticalFactor());
    _camera->SetAngles(_camera->Yaw() + d.x, _camera->Pitch() + d.y);
}
