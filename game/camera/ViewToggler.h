#pragma once
// Switches between the first- and third-person view. Each view has its virtual camera; exactly
// one is enabled and the brain on the main camera blends between them. The orbit rig on the main
// camera (CameraController) places both: behind the player, or at the head. Aiming in third
// person zooms the rig in to `_zoomedDistance` and releasing returns it to the distance it had
// at creation. The view is the World's, kept across level loads; a new toggler leaves the cameras
// as the level made them until the view is changed again.
//
// In first person the body's head and hands are left undrawn (the camera sits inside the head),
// the held weapon is shown in front of the camera (FirstPersonWeaponView), and the locomotion
// strafes (CharacterThirdPerson::SetIsFP).
#include "engine/core/Core.h"
#include "engine/input/InputAction.h"
#include "engine/physics/LayerMask.h"

namespace Engine {
class Camera;
class VirtualCamera;
}  // namespace Engine
class CameraController;
class CharacterThirdPerson;
class GameControls;

class ViewToggler : public Engine::Behaviour {
    SANDBOX_REFLECT(ViewToggler);

public:
    static constexpr float DefaultZoomedDistance = 2.2f;

    // First person on; false until a toggler changes it.
    static bool IsFP(Engine::World& world);
    // Told the new view on every change (also when it stays the same: SetFirest twice tells twice).
    static Engine::Event<bool>& OnViewChanged(Engine::World& world);

    // For scene buttons and scripts.
    void Toggle();
    void SetFirest();
    void SetThird();

    // The third-person distance found at creation, which releasing the aim returns to.
    float unzoomedDistance = 0.0f;
    // The player's locomotion; the World's player when left out.
    Engine::Ref<CharacterThirdPerson> character;

    void OnCreate() override;
    void OnDestroy() override;

private:
    void Pressed(const Engine::InputAction::CallbackContext&);
    void Zoom(bool aiming);
    void ApplyView();
    CharacterThirdPerson* GetCharacter();
    void ShowHeadAndHands(CharacterThirdPerson* body, bool shown);

    Engine::Ref<Engine::VirtualCamera> _3rdPersonCam;
    Engine::Ref<Engine::VirtualCamera> _1stPersonCam;
    float _zoomedDistance = DefaultZoomedDistance;
    Engine::LayerMask _3rdPersonMask = Engine::LayerMask::Everything();
    Engine::LayerMask _1stPersonMask = Engine::LayerMask::Everything();

    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<CameraController> _framing;
    GameControls* _controls = nullptr;
    bool _subscribed = false;
};
