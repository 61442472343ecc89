#pragma once
// The puppet player's orbit camera. The player body disables this component and drives it
// itself after every frame; enabled on its own it updates in its own frame hooks.
#include "engine/core/Core.h"
#include "engine/physics/LayerMask.h"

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
    Engine::LayerMask blockingLayers;
    float blockingRadius = 1.0f;
    float blockingSmoothTime = 0.1f;
    glm::vec3 blockingOriginOffset{0};
    float blockedOffset = 0.5f;
    // Degrees per second of yaw at full right stick (pitch turns at a share of it).
    float gamepadLookSpeed = 150.0f;
    // The right stick's y is also the "Scroll" action. While something reads it as Scroll (the
    // tool gun holding an object pulls it nearer or pushes it away), the stick only turns the
    // camera sideways: the stick's y leaves the pitch alone, and only its x counts against the
    // dead zone. Whoever consumes Scroll sets this and clears it when it lets go.
    bool scrollConsumerActive = false;

    float X() const { return _x; }
    float Y() const { return _y; }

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

    float _x = 0, _y = 0;
    float _distanceTarget = 10.0f;
    float _blockedDistance = -1.0f;
    float _blockedVelocity = 0.0f;
    glm::vec3 _followPosition{0};
    bool _placed = false;
};
