#include "game/player/CameraController.h"

#include <cmath>

#include "engine/core/Cursor.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/input/InputProvider.h"
#include "game/input/LookSettings.h"

using namespace Engine;

SANDBOX_DESCRIBE(CameraController) {
    t.Field("target", &CameraController::target)
        .Field("rotationSpace", &CameraController::rotationSpace)
        .Field("lockCursor", &CameraController::lockCursor)
        .Field("smoothFollow", &CameraController::smoothFollow)
        .Field("offset", &CameraController::offset)
        .Field("followSpeed", &CameraController::followSpeed)
        .Field("rotationSensitivity", &CameraController::rotationSensitivity)
        .Field("yMinLimit", &CameraController::yMinLimit)
        .Field("yMaxLimit", &CameraController::yMaxLimit)
        .Field("rotateAlways", &CameraController::rotateAlways)
        .Field("rotateOnLeftButton", &CameraController::rotateOnLeftButton)
        .Field("rotateOnRightButton", &CameraController::rotateOnRightButton)
        .Field("rotateOnMiddleButton", &CameraController::rotateOnMiddleButton)
        .Field("distance", &CameraController::distance)
        .Field("minDistance", &CameraController::minDistance)
        .Field("maxDistance", &CameraController::maxDistance)
        .Field("zoomSpeed", &CameraController::zoomSpeed)
        .Field("zoomSensitivity", &CameraController::zoomSensitivity)
        .Field("blockingLayers", &CameraController::blockingLayers)
        .Field("blockingRadius", &CameraController::blockingRadius)
        .Field("blockingSmoothTime", &CameraController::blockingSmoothTime)
        .Field("blockingOriginOffset", &CameraController::blockingOriginOffset)
        .Field("blockedOffset", &CameraController::blockedOffset)
        .Field("gamepadLookSpeed", &CameraController::gamepadLookSpeed)
        .Method("SetAngles", static_cast<void (CameraController::*)(float, float)>(&CameraController::SetAngles));
}

void CameraController::OnCreate() {
    const glm::vec3 e = GetTransform()->EulerAngles();
    _yaw = e.y;
    _pitch = e.x > 180.0f ? e.x - 360.0f : e.x;
    _distanceTarget = distance;
}

void CameraController::OnUpdate() { UpdateInput(); }
void CameraController::OnLateUpdate() { UpdateTransform(GetClock().DeltaTime()); }

void CameraController::UpdateInput() {
    Camera* cam = GetComponent<Camera>();
    if (cam && !cam->Enabled()) return;
    if (lockCursor) {
        Cursor::SetLockState(CursorLockMode::Locked);
        Cursor::SetVisible(false);
    }
    if (rotateAlways) {
        const glm::vec2 d = InputProvider::GameControls(GetWorld()).Player().Mouse().ReadValue<glm::vec2>();
        const LookResponse& mouse = LookSettings::Of(GetWorld()).mouse;
        _yaw += d.x * rotationSensitivity * mouse.sensitivity;
        _pitch -= d.y * rotationSensitivity * mouse.VerticalFactor();
        GamepadLook();
        _pitch = std::fmod(_pitch, 360.0f);
        _pitch = std::clamp(_pitch, yMinLimit, yMaxLimit);
    }
    _distanceTarget = std::clamp(_distanceTarget, minDistance, maxDistance);
}

// The action map gives the camera the mouse only; a gamepad player orbits with the right stick.
// On-screen controls are virtual gamepads and have their own look pad, so they are left out.
void CameraController::GamepadLook() {
    InputSystem* input = GetWorld().Get<InputSystem>();
    if (!input || !(gamepadLookSpeed > 0.0f)) return;
    const float dt = GetClock().DeltaTime();
    for (InputDevice* device : input->Devices(DeviceKind::Gamepad)) {
        if (device->IsVirtual()) continue;
        glm::vec2 stick = static_cast<Gamepad*>(device)->RightStick();
        if (scrollConsumerActive) stick.y = 0.0f;
        const float length = glm::length(stick);
        if (length < GamepadDeadZone) continue;
        // Rescaled past the dead zone, and squared, so small pushes aim finely.
        const float amount = std::min(1.0f, (length - GamepadDeadZone) / (1.0f - GamepadDeadZone));
        stick *= amount * amount / length;
        const LookResponse& response = LookSettings::Of(GetWorld()).stick;
        _yaw += stick.x * gamepadLookSpeed * response.sensitivity * dt;
        _pitch -= stick.y * gamepadLookSpeed * GamepadPitchShare * response.VerticalFactor() * dt;
    }
}

void CameraController::SetAngles(const glm::quat& rotation) {
    const glm::vec3 e = Math::ToEuler(rotation);
    SetAngles(e.y, e.x > 180.0f ? e.x - 360.0f : e.x);
}

void CameraController::SetAngles(float yaw, float pitch) {
    _yaw = yaw;
    _pitch = std::clamp(pitch, yMinLimit, yMaxLimit);
}

void CameraController::UpdateTransform(float deltaTime) {
    if (!target) return;
    const glm::quat space = rotationSpace ? rotationSpace->Rotation() : glm::quat(1, 0, 0, 0);
    const glm::quat rotation = space * Math::Euler(_pitch, _yaw, 0);

    // The pivot sits offset.y above the target; offset.x and offset.z shift the view in its frame.
    const glm::vec3 wanted = target->Position() + space * glm::vec3(0, offset.y, 0);
    if (!_placed || !smoothFollow) {
        _followPosition = wanted;
        _placed = true;
    } else {
        _followPosition = glm::mix(_followPosition, wanted, std::clamp(deltaTime * followSpeed, 0.0f, 1.0f));
    }

    // Zoom eases towards its target distance.
    distance = Math::MoveTowards(distance, _distanceTarget, deltaTime * zoomSpeed);

    // Pull in when something stands between the target and the camera; ease back out.
    float wantDistance = distance;
    if (blockingLayers.value != 0) {
        const glm::vec3 origin = _followPosition + rotation * blockingOriginOffset;
        RaycastHit hit;
        const glm::vec3 back = rotation * glm::vec3(0, 0, -1);
        if (Physics(GetWorld())
                .SphereCast(origin, blockingRadius, back, hit, distance, blockingLayers,
                            QueryTriggerInteraction::Ignore))
            wantDistance = std::max(hit.distance - blockedOffset, 0.2f);
    }
    if (_blockedDistance < 0) _blockedDistance = wantDistance;
    // Snap in at once (never look through a wall), ease out smoothly.
    if (wantDistance < _blockedDistance) {
        _blockedDistance = wantDistance;
        _blockedVelocity = 0;
    } else {
        _blockedDistance = Math::SmoothDamp(_blockedDistance, wantDistance, _blockedVelocity, blockingSmoothTime * 4.0f,
                                            std::max(deltaTime, 1e-5f));
    }
    GetTransform()->SetPositionAndRotation(
        _followPosition + rotation * glm::vec3(offset.x, 0, offset.z - _blockedDistance), rotation);
}
