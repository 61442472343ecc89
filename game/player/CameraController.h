#pragma once
// The puppet player's orbit camera. The player body disables this component and drives it
// itself after every frame; enabled on its own it updates in its own frame hooks.
// It is the one writer of the main camera's pose before the virtual-camera brain runs: behind the
// player in third person (pulled in by walls, see CameraOcclusion), or at the head in first person
// (SetFirstPerson). The mouse, the right stick and the look pad turn it in both views, so the aim
// that reads the camera in the late update always sees this frame's view.
#include "engine/core/Core.h"
#include "engine/physics/LayerMask.h"
#include "game/camera/CameraOcclusion.h"

class CameraController : public Engine::Behaviour {
    SANDBOX_REFLECT(CameraController);

public:
    Engine::Ref<Engine::Transform> target;
    Engine::Ref<Engine::Transform> rotationSpace;
    bool lockCursor = true;
    bool smoothFollow = true;
    glm::vec3 offset{0, 1.5f, 0.5f};
    float followSpeed = 10.0f;
    float rotationSensitivity = 3.5f;
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    bool rotateAlways = true;
    bool rotateOnLeftButton = false;
    bool rotateOnRightButton = false;
    bool rotateOnMiddleButton = false;
    float distance = 10.0f;
    float minDistance = 4.0f;
    float maxDistance = 10.0f;
    float zoomSpeed = 10.0f;
    float zoomSensitivity = 1.0f;
    // What pulls the camera in between it and the player; nothing when empty.
    Engine::LayerMask blockingLayers;
    float blockingRadius = 0.3f;
    // Seconds to ease back out once the way is clear.
    float blockingSmoothTime = 0.3f;
    float blockedOffset = 0.0f;
    // The pulled-in camera stays this far from the look point, clear of the head.
    float blockingMinDistance = 0.5f;
    // Moving bodies smaller than this across never pull the camera in.
    float blockingMinSize = 1.0f;
    // First person: the eye, from the head bone, in the view's axes.
    glm::vec3 firstPersonOffset{0, 0.07f, 0.12f};
    // Degrees per second of yaw at full right stick (pitch turns at a share of it).
    float gamepadLookSpeed = 150.0f;
    // The right stick's y is also the "Scroll" action. While something reads it as Scroll (the
    // tool gun holding an object pulls it nearer or pushes it away), the stick only turns the
    // camera sideways: the stick's y leaves the pitch alone, and only its x counts against the
    // dead zone. Whoever consumes Scroll sets this and clears it when it lets go.
    bool scrollConsumerActive = false;

    float Yaw() const { return _yaw; }
    float Pitch() const { return _pitch; }

    // The distance the camera eases to (the zoom); kept inside minDistance..maxDistance.
    float DistanceTarget() const { return _distanceTarget; }
    void SetDistance(float value);
    // First person at `head` (null: back to third person). The view keeps its yaw and pitch.
    void SetFirstPerson(Engine::Transform* head);
    bool IsFirstPerson() const { return _firstPerson; }
    const CameraOcclusion& Occlusion() const { return _occlusion; }

    void UpdateInput();
    void UpdateTransform(float deltaTime);
    void SetAngles(const glm::quat& rotation);
    void SetAngles(float yaw, float pitch);

    void OnCreate() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    static constexpr float GamepadDeadZone = 0.15f;
    static constexpr float GamepadPitchShare = 0.6f;
    void GamepadLook();

    float _yaw = 0, _pitch = 0;
    float _distanceTarget = 10.0f;
    CameraOcclusion _occlusion;
    Engine::Ref<Engine::Transform> _head;
    bool _firstPerson = false;
    glm::vec3 _followPosition{0};
    bool _placed = false;
};
