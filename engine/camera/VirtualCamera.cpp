#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/CameraSystem.h"
#include "engine/core/MathUtil.h"

namespace Engine {

SANDBOX_ENUM(CameraBodyMode, {"None", 0}, {"ThirdPersonFollow", 1}, {"HardLockToTarget", 2});
SANDBOX_ENUM(CameraAimMode, {"None", 0}, {"FreeLook", 1}, {"LookAtTarget", 2}, {"SameAsFollowTarget", 3});

SANDBOX_REGISTER(AxisState) {
    t.Field("Value", &AxisState::Value)
        .Field("MinValue", &AxisState::MinValue)
        .Field("MaxValue", &AxisState::MaxValue)
        .Field("Wrap", &AxisState::Wrap);
}

SANDBOX_REGISTER(FramingBody) {
    t.Field("CameraDistance", &FramingBody::CameraDistance)
        .Field("TrackedObjectOffset", &FramingBody::TrackedObjectOffset)
        .Field("ShoulderOffset", &FramingBody::ShoulderOffset)
        .Field("Damping", &FramingBody::Damping);
}

SANDBOX_REGISTER(VirtualCamera) {
    t.Field("Priority", &VirtualCamera::Priority)
        .Field("Follow", &VirtualCamera::Follow)
        .Field("LookAt", &VirtualCamera::LookAt)
        .Field("FieldOfView", &VirtualCamera::FieldOfView)
        .Field("NearClipPlane", &VirtualCamera::NearClipPlane)
        .Field("FarClipPlane", &VirtualCamera::FarClipPlane)
        .Field("Body", &VirtualCamera::Body)
        .Field("Aim", &VirtualCamera::Aim)
        .Field("Framing", &VirtualCamera::Framing)
        .Field("FollowOffset", &VirtualCamera::FollowOffset)
        .Field("XAxis", &VirtualCamera::XAxis)
        .Field("YAxis", &VirtualCamera::YAxis)
        .Field("PitchRange", &VirtualCamera::PitchRange);
}

void AxisState::Normalize() {
    if (!std::isfinite(Value)) Value = MinValue;
    if (MaxValue <= MinValue) return;
    if (Wrap) {
        const float range = MaxValue - MinValue;
        Value = MinValue + std::fmod(std::fmod(Value - MinValue, range) + range, range);
    } else {
        Value = std::clamp(Value, MinValue, MaxValue);
    }
}

VirtualCamera::~VirtualCamera() {
    if (_systemIndex >= 0)
        if (CameraSystem* cs = CameraSystem::Current()) cs->Unregister(this);
}

void VirtualCamera::OnEnable() {
    if (CameraSystem* cs = CameraSystem::Current()) cs->Register(this);
    _hasTracked = false;
}

void VirtualCamera::OnDisable() {
    if (CameraSystem* cs = CameraSystem::Current()) cs->Unregister(this);
}

float VirtualCamera::pitch() const {
    const float t = std::clamp((YAxis.Value - YAxis.MinValue) / std::max(1e-6f, YAxis.MaxValue - YAxis.MinValue), 0.0f, 1.0f);
    return PitchRange.x + (PitchRange.y - PitchRange.x) * t;
}

void VirtualCamera::SnapToTarget() {
    _hasTracked = false;
    UpdateState(0.0f);
}

void VirtualCamera::UpdateState(float dt) {
    XAxis.Normalize();
    YAxis.Normalize();
    Transform* self = transform();
    const Transform* follow = Follow.Get();
    const Transform* lookAt = LookAt.Get();

    // Aim.
    glm::quat rot = self->rotation();
    if (Aim == CameraAimMode::FreeLook) rot = Math::Euler(pitch(), XAxis.Value, 0.0f);
    else if (Aim == CameraAimMode::SameAsFollowTarget && follow) rot = follow->rotation();

    // Body.
    glm::vec3 pos = self->position();
    if (Body == CameraBodyMode::HardLockToTarget && follow) {
        pos = follow->TransformPoint(FollowOffset);
    } else if (Body == CameraBodyMode::ThirdPersonFollow && follow) {
        const glm::quat yaw = Math::Euler(0.0f, Math::ToEuler(rot).y, 0.0f);
        const glm::vec3 target = follow->position() + yaw * glm::vec3(Framing.TrackedObjectOffset.x, 0.0f, Framing.TrackedObjectOffset.z) +
                                 glm::vec3(0.0f, Framing.TrackedObjectOffset.y, 0.0f);
        if (!_hasTracked || dt <= 0.0f) {
            _tracked = target;
            _hasTracked = true;
        } else {
            // Damping in the camera's own axes, so sideways and depth lag can differ.
            const glm::vec3 delta = glm::inverse(rot) * (target - _tracked);
            glm::vec3 step;
            for (int i = 0; i < 3; ++i) {
                const float d = Framing.Damping[i];
                step[i] = d <= 0.0f ? delta[i] : delta[i] * (1.0f - std::exp(-dt * 3.0f / d));
            }
            _tracked += rot * step;
        }
        pos = _tracked - rot * glm::vec3(0.0f, 0.0f, std::max(0.0f, Framing.CameraDistance)) + rot * Framing.ShoulderOffset;
    }
    if (Aim == CameraAimMode::LookAtTarget && lookAt) {
        const glm::vec3 dir = lookAt->position() - pos;
        if (glm::dot(dir, dir) > 1e-10f) rot = Math::LookRotation(glm::normalize(dir));
    }
    _position = pos;
    _rotation = rot;
    // The virtual camera object shows where it is, as scene code may read it.
    if (Body != CameraBodyMode::None || Aim != CameraAimMode::None) self->SetPositionAndRotation(pos, rot);
}

}  // namespace Engine
