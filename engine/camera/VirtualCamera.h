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
    float value = 0.0f;
    float minValue = -180.0f;
    float maxValue = 180.0f;
    bool wrap = true;
    // Keeps Value inside the range (wrapping or clamping).
    void Normalize();
};

// Third-person framing: where the camera sits relative to the tracked object.
struct FramingBody {
    SANDBOX_REFLECT(FramingBody);

public:
    float cameraDistance = 4.0f;
    glm::vec3 trackedObjectOffset{0.0f, 1.6f, 0.0f};
    glm::vec3 shoulderOffset{0.4f, 0.0f, 0.0f};
    // Seconds to close most of the gap to the tracked point, per axis (0 = rigid).
    glm::vec3 damping{0.15f, 0.25f, 0.15f};
};

enum class CameraBodyMode { None, ThirdPersonFollow, HardLockToTarget };
enum class CameraAimMode { None, FreeLook, LookAtTarget, SameAsFollowTarget };

class VirtualCamera : public Behaviour {
    SANDBOX_REFLECT(VirtualCamera);

public:
    ~VirtualCamera() override;

    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.1f;
    float farClipPlane = 500.0f;
    CameraBodyMode body = CameraBodyMode::None;
    CameraAimMode aim = CameraAimMode::None;
    FramingBody framing;
    glm::vec3 followOffset{0.0f};  // hard lock: offset in the follow target's space
    // Free look: X is the yaw in degrees, Y a 0..1 height from PitchRange.x up to PitchRange.y.
    AxisState xAxis;
    AxisState yAxis{0.5f, 0.0f, 1.0f, false};
    glm::vec2 pitchRange{-30.0f, 65.0f};

    // The framing body when the body is third-person framing, else null.
    FramingBody* GetFramingBody() { return body == CameraBodyMode::ThirdPersonFollow ? &framing : nullptr; }
    const FramingBody* GetFramingBody() const { return body == CameraBodyMode::ThirdPersonFollow ? &framing : nullptr; }

    // Computes this frame's placement (the brain calls it for live and blending cameras).
    void UpdateState(float dt);
    // Jumps to the target without damping (used when the camera goes live by a cut).
    void SnapToTarget();
    const glm::vec3& StatePosition() const { return _position; }
    const glm::quat& StateRotation() const { return _rotation; }
    float Pitch() const;
    uint64_t ActivationSerial() const { return _activation; }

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
