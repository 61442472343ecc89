/*
 * Flips between the player's view and a free-flying one, from an input action built out of the
 * JSON below or from a reflected Toggle call. Both paths end in SetFlying, which is the one place
 * that changes _flying, the two enabled components and the hold on the player's steering, so these
 * stay in step. Destroying the switch in flight goes through it too.
 */
#include "game/camera/FlyingCameraSwitch.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "game/camera/FlyingCamera.h"
#include "game/player/UserControlThirdPerson.h"

using namespace Engine;

SANDBOX_DESCRIBE(FlyingCameraSwitch) {
    t.Field("_flyingCamera", &FlyingCameraSwitch::_flyingCamera)
        .Field("_virtualCamera", &FlyingCameraSwitch::_virtualCamera)
        .Method("Toggle", &FlyingCameraSwitch::Toggle);
}

namespace {
constexpr std::string_view SwitchJson = R"json({
  "name": "FlyingCamera",
  "maps": [{
    "name": "Camera",
    "actions": [{"name": "Fly", "type": "button"}],
    "bindings": [
      {"action": "Fly", "path": "<Keyboard>/v"},
      {"action": "Fly", "path": "<Gamepad>/rightStickPress"}
    ]
  }]
})json";

// Parsed on the first call and then shared, so further switches reuse one description while each
// builds its own action asset.
std::shared_ptr<const InputActionDescription> SwitchDescription() {
    static const auto Description = InputActionDescription::Parse(SwitchJson, "FlyingCamera");
    return Description;
}
}  // namespace

// Defined here because destroying the unique_ptr member needs the complete InputActionAsset type,
// which the header only declares.
FlyingCameraSwitch::FlyingCameraSwitch() = default;
FlyingCameraSwitch::~FlyingCameraSwitch() = default;

void FlyingCameraSwitch::OnCreate() {
    if (!_flyingCamera || !_virtualCamera)
        Log::Warning("FlyingCameraSwitch on '{}': _flyingCamera or _virtualCamera is missing; the key does nothing",
                     GetTransform()->Path());
    _actions = std::make_unique<InputActionAsset>(SwitchDescription(), GetWorld().Get<InputSystem>());
    if (InputAction* fly = _actions->FindAction("Camera/Fly")) fly->OnPerformed.Add(this, &FlyingCameraSwitch::Pressed);
    _actions->Enable();
}

void FlyingCameraSwitch::OnDestroy() {
    // Without this the player's steering would stay held after the switch is gone.
    if (_flying) SetFlying(false);
    _actions.reset();
}

void FlyingCameraSwitch::Pressed(const InputAction::CallbackContext&) { Toggle(); }

void FlyingCameraSwitch::Toggle() { SetFlying(!_flying); }

void FlyingCameraSwitch::SetFlying(bool flying) {
    FlyingCamera* fly = _flyingCamera.Get();
    VirtualCamera* view = _virtualCamera.Get();
    // Only taking off needs both references. Landing carries on with whatever is left, so the
    // steering is released even if the camera object has been destroyed.
    if (flying && (!fly || !view)) return;
    _flying = flying;
    if (flying)
        if (Camera* main = Camera::Main(GetWorld()))
            fly->GetTransform()->SetPositionAndRotation(main->GetTransform()->Position(),
                                                        main->GetTransform()->Rotation());
    if (fly) fly->SetEnabled(flying);
    if (view) view->SetEnabled(flying);
    if (UserControlThirdPerson* player = UserControlThirdPerson::Player(GetWorld())) player->SetSteeringHeld(flying);
}
