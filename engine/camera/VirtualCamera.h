#pragma once
// A camera placement the CameraBrain on the main camera can take over: the live one (highest
// priority; among equals the one enabled last) places the main camera, and switching between
// them blends. Bodies: none (stay at the object), third-person framing (a distance behind a
// tracked point, with damping) and hard lock (first person, on a head bone). Aim comes from
// the free-look axes (which on-screen look pads drive), a look-at target, or the follow target.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace Engine {

struct AxisState {
    SANDBOX_REFLECT(AxisState);

public:
    float Value = 0.0f;
    float MinValue = -180.0f;
    float MaxValue = 180.0f;
    bool Wrap = true;
    // Keeps Value inside the range (wrapping or clamping).
    void Normalize();
};

// Third-person framing: where the camera sits relative to the tracked object.
struct FramingBody {
    SANDBOX_REFLECT(FramingBody);

public:
    float CameraDistance = 4.0f;
    glm::vec3 TrackedObjectOffset{0.0f, 1.6f, 0.0f};
    glm::vec3 ShoulderOffset{0.4f, 0.0f, 0.0f};
    // Seconds to close most of the gap to the tracked point, per axis (0 = rigid).
    glm::vec3 Damping{0.15f, 0.25f, 0.15f};
};

enum class CameraBodyMode { None, ThirdPersonFollow, HardLockToTarget };
enum class CameraAimMode { None, FreeLook, LookAtTarget, SameAsFollowTarget };

class VirtualCamera : public Behaviour {
    SANDBOX_REFLECT(VirtualCamera);

public:
    ~VirtualCamera() override;

    int Priority = 10;
    Ref<Transform> Follow;
    Ref<Transform> LookAt;
    float FieldOfView = 60.0f;
    float NearClipPlane = 0.1f;
    float FarClipPlane = 500.0f;
    CameraBodyMode Body = CameraBodyMode::None;
    CameraAimMode Aim = CameraAimMode::None;
    FramingBody Framing;
    glm::vec3 FollowOffset{0.0f};  // hard lock: offset in the follow target's space
    // Free look: X is the yaw in degrees, Y a 0..1 height from PitchRange.x up to PitchRange.y.
    AxisState XAxis;
    AxisState YAxis{0.5f, 0.0f, 1.0f, false};
    glm::vec2 PitchRange{-30.0f, 65.0f};

    // The framing body when the body is third-person framing, else null.
    FramingBody* GetFramingBody() { return Body == CameraBodyMode::ThirdPersonFollow ? &Framing : nullptr; }
    const FramingBody* GetFramingBody() const { return Body == CameraBodyMode::ThirdPersonFollow ? &Framing : nullptr; }

    // Computes this frame's placement (the brain calls it for live and blending cameras).
    void UpdateState(float dt);
    // Jumps to the target without damping (used when the camera goes live by a cut).
    void SnapToTarget();
    const glm::vec3& statePosition() const { return _position; }
    const glm::quat& stateRotation() const { return _rotation; }
    float pitch() const;
    uint64_t activationSerial() const { return _activation; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraSystem;
    glm::vec3 _position{0.0f};
    glm::quat _rotation{1, 0, 0, 0};
    glm::vec3 _tracked{0.0f};
    bool _hasTracked = false;
    uint64_t _activation = 0;
    int _systemIndex = -1;
};

}  // namespace Engine
