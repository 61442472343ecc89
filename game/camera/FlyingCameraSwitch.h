#pragma once
// Takes the view off the player and back: a key (V) and the gamepad's right stick press turn the
// flying camera and its virtual camera on, starting where the main camera is, and hold the
// player's steering meanwhile (the sticks fly the camera; the body stands). It reads its own
// small action, so the game's action map keeps its twelve.
//   {"type": "FlyingCameraSwitch", "_flyingCamera": {"ref": "FlyingCamera"},
//    "_virtualCamera": {"ref": "FlyingCamera"}}
#include <memory>

#include "engine/core/Core.h"
#include "engine/input/InputAction.h"

namespace Engine {
class InputActionAsset;
class VirtualCamera;
}  // namespace Engine
class FlyingCamera;

class FlyingCameraSwitch : public Engine::Behaviour {
    SANDBOX_REFLECT(FlyingCameraSwitch);

public:
    FlyingCameraSwitch();
    ~FlyingCameraSwitch() override;

    void Toggle();
    bool IsFlying() const { return _flying; }

    void OnCreate() override;
    void OnDestroy() override;

private:
    void Pressed(const Engine::InputAction::CallbackContext&);
    void SetFlying(bool flying);

    Engine::Ref<FlyingCamera> _flyingCamera;
    Engine::Ref<Engine::VirtualCamera> _virtualCamera;
    std::unique_ptr<Engine::InputActionAsset> _actions;
    bool _flying = false;
};
