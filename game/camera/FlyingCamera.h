#pragma once
// A free camera for looking round the scene: the "Move" action (WASD, the left stick) flies its
// object along the main camera's view, a fixed step per frame at full stick (not scaled by frame
// time, so it is as quick at any time scale, a paused game included). It takes the view's turn
// from the orbit rig on the main camera, which the mouse, the right stick and the look pad keep
// turning. It sits on an object with a virtual camera of its own; FlyingCameraSwitch turns both on.
#include "engine/core/Core.h"

class GameControls;

class FlyingCamera : public Engine::Behaviour {
    SANDBOX_REFLECT(FlyingCamera);

public:
    // Units flown per frame at full stick.
    float step = 1.0f;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    Engine::Ref<Engine::Transform> _cam;
    GameControls* _controls = nullptr;
};
