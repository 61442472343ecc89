/*
 * Computes where a virtual camera stands and looks, without touching the main camera. UpdateState
 * first brings the free-look axes into range, then picks a rotation, then a position that may
 * depend on it, and last turns towards a look-at target, which needs the final position. The
 * result is kept for the brain to read and is also put on the camera's own object. The damped
 * tracked point is the state carried between frames, and SnapToTarget or enabling the camera
 * resets it.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/CameraSystem.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"

namespace Engine {

SANDBOX_ENUM(CameraBodyMode, {"None", 0}, {"ThirdPersonFollow", 1}, {"HardLockToTarget", 2});
SANDBOX_ENUM(CameraAimMode, {"None", 0}, {"FreeLook", 1}, {"LookAtTarget", 2}, {"SameAsFollowTarget", 3});

SANDBOX_REGISTER(AxisState) {
    t.Field("Value", &AxisState::value)
        .Field("MinValue", &AxisState::minValue)
        .Field("MaxValue", &AxisState::maxValue)
        .Field("Wrap", &AxisState::wrap);
}

SANDBOX_REGISTER(FramingBody) {
    t.Field("CameraDistance", &FramingBody::cameraDistance)
        .Field("TrackedObjectOffset", &FramingBody::trackedObjectOffset)
        .Field("ShoulderOffset", &FramingBody::shoulderOffset)
        .Field("Damping", &FramingBody::damping);
}

SANDBOX_REGISTER(VirtualCamera) {
    t.Field("Priority", &VirtualCamera::priority)
        .Field("Follow", &VirtualCamera::follow)
        .Field("LookAt", &VirtualCamera::lookAt)
        .Field("FieldOfView", &VirtualCamera::fieldOfView)
        .Field("NearClipPlane", &VirtualCamera::nearClipPlane)
        .Field("FarClipPlane", &VirtualCamera::farClipPlane)
        .Field("Body", &VirtualCamera::body)
        .Field("Aim", &VirtualCamera::aim)
        .Field("Framing", &VirtualCamera::framing)
        .Field("FollowOffset", &VirtualCamera::followOffset)
        .Field("XAxis", &VirtualCamera::xAxis)
        .Field("YAxis", &VirtualCamera::yAxis)
        .Field("PitchRange", &VirtualCamera::pitchRange);
}

void AxisState::Normalize() {
    // A NaN or infinity would pass through fmod or clamp and spoil the rotation, so it becomes the
    // minimum.
    if (!std::isfinite(value)) value = minValue;
    if (maxValue <= minValue) return;
    if (wrap) {
        const float range = maxValue - minValue;
        // The inner fmod can be negative, so the range is added and fmod taken again. From -180 to
        // 180, a value of 190 becomes -170 and -190 becomes 170; 180 itself becomes -180.
        value = minValue + std::fmod(std::fmod(value - minValue, range) + range, range);
    } else {
        value = std::clamp(value, minValue, maxValue);
    }
}

VirtualCamera::~VirtualCamera() {
    if (_systemIndex >= 0)
        if (CameraSystem* cs = GetWorld().Get<CameraSystem>()) cs->Unregister(this);
}

void VirtualCamera::OnEnable() {
    if (CameraSystem* cs = GetWorld().Get<CameraSystem>()) cs->Register(this);
    // The tracked point may be stale after a spell disabled, so the next update starts at the
    // target.
    _hasTracked = false;
}

void VirtualCamera::OnDisable() {
    if (CameraSystem* cs = GetWorld().Get<CameraSystem>()) cs->Unregister(this);
}

float VirtualCamera::Pitch() const {
    const float t =
        std::clamp((yAxis.value - yAxis.minValue) / std::max(1e-6f, yAxis.maxValue - yAxis.minValue), 0.0f, 1.0f);
    return pitchRange.x + (pitchRange.y - pitchRange.x) * t;
}

void VirtualCamera::SnapToTarget() {
    _hasTracked = false;
    // A zero step makes third-person framing take the target point as it is.
    UpdateState(0.0f);
}

void VirtualCamera::UpdateState(float dt) {
    xAxis.Normalize();
    yAxis.Normalize();
    Transform* self = GetTransform();
    const Transform* followTarget = follow.Get();
    const Transform* lookAtTarget = lookAt.Get();

    // Aim.
    glm::quat rot = self->Rotation();
    if (aim == CameraAimMode::FreeLook) rot = Math::Euler(Pitch(), xAxis.value, 0.0f);
    else if (aim == CameraAimMode::SameAsFollowTarget && followTarget) rot = followTarget->Rotation();

    // Body.
    glm::vec3 pos = self->Position();
    if (body == CameraBodyMode::HardLockToTarget && followTarget) {
        pos = followTarget->TransformPoint(followOffset);
    } else if (body == CameraBodyMode::ThirdPersonFollow && followTarget) {
        // Only the yaw turns the tracked offset, so looking up or down does not swing the point
        // around the target, and its height stays vertical.
        const glm::quat yaw = Math::Euler(0.0f, Math::ToEuler(rot).y, 0.0f);
        const glm::vec3 target = followTarget->Position() +
                                 yaw * glm::vec3(framing.trackedObjectOffset.x, 0.0f, framing.trackedObjectOffset.z) +
                                 glm::vec3(0.0f, framing.trackedObjectOffset.y, 0.0f);
        if (!_hasTracked || dt <= 0.0f) {
            _tracked = target;
            _hasTracked = true;
        } else {
            // Damping in the camera's own axes, so sideways and depth lag can differ.
            const glm::vec3 delta = glm::inverse(rot) * (target - _tracked);
            glm::vec3 step;
            for (int i = 0; i < 3; ++i) {
                const float d = framing.damping[i];
                // Exponential decay, so the lag hardly depends on frame rate: after `d` seconds
                // about 95% of the gap is closed (1 - e^-3). Zero or negative damping closes it at
                // once.
                step[i] = d <= 0.0f ? delta[i] : delta[i] * (1.0f - std::exp(-dt * 3.0f / d));
            }
            _tracked += rot * step;
        }
        // Steps back from the tracked point along the view direction, with a negative distance
        // counted as 0, then shifts by the shoulder offset in camera axes.
        pos = _tracked - rot * glm::vec3(0.0f, 0.0f, std::max(0.0f, framing.cameraDistance)) +
              rot * framing.shoulderOffset;
    }
    if (aim == CameraAimMode::LookAtTarget && lookAtTarget) {
        const glm::vec3 dir = lookAtTarget->Position() - pos;
        // With the target practically at the camera there is no direction to normalize, so the
        // earlier rotation stays.
        if (glm::dot(dir, dir) > 1e-10f) rot = Math::LookRotation(glm::normalize(dir));
    }
    _position = pos;
    _rotation = rot;
    // The virtual camera object shows where it is, as scene code may read it.
    if (body != CameraBodyMode::None || aim != CameraAimMode::None) self->SetPositionAndRotation(pos, rot);
}

}  // namespace Engine
