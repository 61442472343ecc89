/*
 * Keeps an orbit camera's yaw, pitch and zoom and turns them into a pose. UpdateInput adds mouse
 * and right-stick motion to the angles and limits them; UpdateTransform then eases the follow
 * point and distance and places the camera at the head or behind the target, with the occlusion
 * helper pulling it in. A driver that calls the two steps itself should take input first, or the
 * pose shows the angles of the frame before. SetAngles, SetDistance and SetFirstPerson change
 * stored state, which the next UpdateTransform applies.
 */
#include "game/player/CameraController.h"

#include <cmath>

#include "engine/core/Cursor.h"
#include "engine/core/SettingCheck.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/input/InputProvider.h"
#include "game/input/LookSettings.h"

using namespace Engine;

// SetAngles has two overloads, so the cast names the one that content can call.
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
        .Field("blockedOffset", &CameraController::blockedOffset)
        .Field("blockingMinDistance", &CameraController::blockingMinDistance)
        .Field("blockingMinSize", &CameraController::blockingMinSize)
        .Field("firstPersonOffset", &CameraController::firstPersonOffset)
        .Field("gamepadLookSpeed", &CameraController::gamepadLookSpeed)
        .Method("SetAngles", static_cast<void (CameraController::*)(float, float)>(&CameraController::SetAngles))
        .Method("SetDistance", &CameraController::SetDistance);
}

void CameraController::OnCreate() {
    const glm::vec3 e = GetTransform()->EulerAngles();
    _yaw = e.y;
    // An angle above 180 is made signed to suit the limits: 350 becomes -10, inside the default
    // -20 to 80, where 350 itself would be clamped to 80.
    _pitch = e.x > 180.0f ? e.x - 360.0f : e.x;
    // Without this the zoom would start by easing from the content's distance to the field's
    // default of 10.
    _distanceTarget = distance;
    const std::string where = SettingWhere(*this);
    CheckSetting(where, "blockingRadius", blockingRadius, 0.3f, 0.0f, 10.0f);
    CheckSetting(where, "blockingSmoothTime", blockingSmoothTime, 0.3f, 0.0f, 10.0f);
    CheckSetting(where, "blockedOffset", blockedOffset, 0.0f, 0.0f, 10.0f);
    CheckSetting(where, "blockingMinDistance", blockingMinDistance, 0.5f, 0.0f, 10.0f);
    CheckSetting(where, "blockingMinSize", blockingMinSize, 1.0f, 0.0f, 1e6f);
    if (!Math::IsFinite(firstPersonOffset)) {
        Log::Error("{}: firstPersonOffset must be three numbers; using the default", where);
        firstPersonOffset = {0, 0.07f, 0.12f};
    }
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
        // The mouse value is a movement and isn't scaled by time; the stick is a rate, so
        // GamepadLook multiplies it by the frame time.
        _pitch -= d.y * rotationSensitivity * mouse.VerticalFactor();
        GamepadLook();
        _pitch = std::fmod(_pitch, 360.0f);
        _pitch = std::clamp(_pitch, yMinLimit, yMaxLimit);
    }
    // Runs even with rotateAlways off, so a change of the distance limits takes hold in the next
    // input step.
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
        // Halfway past the dead zone is a push of 0.575: amount is 0.5, and the stick's length
        // becomes 0.25. Dividing by the old length leaves just the direction to be scaled.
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

// The yaw is taken as given, but a pitch outside the limits is pulled to the nearer one.
void CameraController::SetAngles(float yaw, float pitch) {
    _yaw = yaw;
    _pitch = std::clamp(pitch, yMinLimit, yMaxLimit);
}

void CameraController::UpdateTransform(float deltaTime) {
    if (!target) return;
    const glm::quat space = rotationSpace ? rotationSpace->Rotation() : glm::quat(1, 0, 0, 0);
    const glm::quat rotation = space * Math::Euler(_pitch, _yaw, 0);

    // The pivot sits offset.y above the target; offset.x and offset.z shift the view in its frame.
    const glm::vec3 pivot = target->Position() + space * glm::vec3(0, offset.y, 0);
    // The first placement jumps to the pivot, as easing would start from the world's zero.
    if (!_placed || !smoothFollow) {
        _followPosition = pivot;
        _placed = true;
    } else {
        // At a speed of 10, a frame of 0.02 s covers a fifth of the gap, and one of 0.1 s or
        // longer closes it; the clamp prevents overshoot.
        _followPosition = glm::mix(_followPosition, pivot, std::clamp(deltaTime * followSpeed, 0.0f, 1.0f));
    }

    // Zoom eases towards its target distance.
    distance = Math::MoveTowards(distance, _distanceTarget, deltaTime * zoomSpeed);

    // The follow point and zoom are already updated above, so they are current when the view
    // leaves the head. If the head is gone, its empty reference lets the camera fall through to
    // the third-person pose.
    if (_firstPerson) {
        if (const Transform* head = _head.Get()) {
            GetTransform()->SetPositionAndRotation(head->Position() + rotation * firstPersonOffset, rotation);
            return;
        }
    }

    // The pull-in works from the player's head as it is this frame (the unsmoothed pivot): after
    // a landing the smoothed one still lags above and can sit inside the stair or ledge just
    // left, where a sweep from it sees nothing and the camera ends up behind the wall.
    const glm::vec3 wanted = _followPosition + rotation * glm::vec3(offset.x, 0, offset.z - distance);
    // The settings are copied on each call, so a changed field works from the next placement on.
    _occlusion.layers = blockingLayers;
    _occlusion.radius = blockingRadius;
    _occlusion.easeOutTime = blockingSmoothTime;
    _occlusion.margin = blockedOffset;
    _occlusion.minDistance = blockingMinDistance;
    _occlusion.minBlockerSize = blockingMinSize;
    GetTransform()->SetPositionAndRotation(_occlusion.Resolve(GetWorld(), pivot, wanted, deltaTime), rotation);
}

void CameraController::SetDistance(float value) {
    // Clamping would let a NaN through, so such values are dropped.
    if (!std::isfinite(value)) return;
    _distanceTarget = std::clamp(value, minDistance, maxDistance);
}

void CameraController::SetFirstPerson(Transform* head) {
    _head = head;
    const bool firstPerson = head != nullptr;
    // Coming back from the head the camera cuts behind the player; the brain blends the cut.
    if (_firstPerson && !firstPerson) _occlusion.Reset();
    // Written last, because the test above needs the old value to notice the return to third
    // person.
    _firstPerson = firstPerson;
}
