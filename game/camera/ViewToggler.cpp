/*
 * Changes the view by writing a flag kept in the World and then letting ApplyView bring everything
 * else into line with it. Toggle, SetFirest and SetThird differ only in how they set the flag.
 * ApplyView then tells the listeners, switches the virtual cameras, and updates the body, the
 * culling mask, the orbit rig and the drawn body parts, skipping whichever of these is absent.
 * Aiming takes a separate path: its event reaches Zoom, which changes the rig's distance and
 * leaves the flag alone.
 */
#include "game/camera/ViewToggler.h"

#include "engine/anim/Humanoid.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/SettingCheck.h"
#include "engine/render/Camera.h"
#include "engine/render/SegmentedRenderer.h"
#include "game/input/InputProvider.h"
#include "game/player/CameraController.h"
#include "game/player/CharacterThirdPerson.h"
#include "game/player/UserControlThirdPerson.h"
#include "game/weapons/WeaponAnimationSystem.h"

using namespace Engine;

namespace {
// One per World rather than a member, so static callers can ask for the view without finding a
// toggler, and it does not depend on one toggler's lifetime. It starts in third person.
struct ViewSlot {
    bool isFP = false;
    Event<bool> onViewChanged;
};
}  // namespace

SANDBOX_DESCRIBE(ViewToggler) {
    t.Field("_3rdPersonCam", &ViewToggler::_3rdPersonCam)
        .Field("_1stPersonCam", &ViewToggler::_1stPersonCam)
        .Field("_zoomedDistance", &ViewToggler::_zoomedDistance)
        .Field("_3rdPersonMask", &ViewToggler::_3rdPersonMask)
        .Field("_1stPersonMask", &ViewToggler::_1stPersonMask)
        .Field("character", &ViewToggler::character)
        .Method("Toggle", &ViewToggler::Toggle)
        .Method("SetFirest", &ViewToggler::SetFirest)
        .Method("SetThird", &ViewToggler::SetThird);
}

bool ViewToggler::IsFP(World& world) { return world.Local<ViewSlot>().isFP; }
Event<bool>& ViewToggler::OnViewChanged(World& world) { return world.Local<ViewSlot>().onViewChanged; }

void ViewToggler::OnCreate() {
    CheckSetting(SettingWhere(*this), "_zoomedDistance", _zoomedDistance, DefaultZoomedDistance, 0.0f, 1000.0f);
    _controls = &InputProvider::GameControls(GetWorld());
    _controls->Player().ViewToggle().OnPerformed.Add(this, &ViewToggler::Pressed);
    WeaponAnimationSystem::OnAimToggled(GetWorld()).Add(this, &ViewToggler::Zoom);
    // Lets OnDestroy tell whether OnCreate ran; before that _controls is null and there is nothing
    // to remove.
    _subscribed = true;

    Camera* main = Camera::Main(GetWorld());
    // With no main camera in the World, a camera on this same object stands in.
    if (!main) main = GetComponent<Camera>();
    _camera = main;
    CameraController* framing = main ? main->GetComponent<CameraController>() : nullptr;
    _framing = framing;
    // The field as the level set it: the rig may not have made its own OnCreate yet.
    if (framing) unzoomedDistance = framing->distance;
    else
        Log::Warning("ViewToggler on '{}': the main camera has no CameraController; aiming does not zoom",
                     GetTransform()->Path());
    if (!_3rdPersonCam || !_1stPersonCam)
        Log::Warning("ViewToggler on '{}': _3rdPersonCam or _1stPersonCam is missing; the view does not blend",
                     GetTransform()->Path());
}

void ViewToggler::OnDestroy() {
    // The controls and the aim event outlive every level: leave no handler behind.
    if (!_subscribed) return;
    _controls->Player().ViewToggle().OnPerformed.Remove(this, &ViewToggler::Pressed);
    WeaponAnimationSystem::OnAimToggled(GetWorld()).Remove(this, &ViewToggler::Zoom);
    _subscribed = false;
}

void ViewToggler::Pressed(const InputAction::CallbackContext&) { Toggle(); }

void ViewToggler::Zoom(bool aiming) {
    // With the default setting, aiming asks for 2.2 and releasing asks for the distance read in
    // OnCreate, so repeated aiming does not drift.
    if (CameraController* framing = _framing.Get()) framing->SetDistance(aiming ? _zoomedDistance : unzoomedDistance);
}

void ViewToggler::Toggle() {
    // A reference into the World's slot: the flip must land there, since ApplyView reads the flag
    // back through IsFP.
    bool& isFP = GetWorld().Local<ViewSlot>().isFP;
    isFP = !isFP;
    ApplyView();
}

void ViewToggler::SetFirest() {
    GetWorld().Local<ViewSlot>().isFP = true;
    ApplyView();
}

void ViewToggler::SetThird() {
    GetWorld().Local<ViewSlot>().isFP = false;
    ApplyView();
}

CharacterThirdPerson* ViewToggler::GetCharacter() {
    // Looked up on demand and then kept. When no player is found the reference stays empty, and
    // the next view change tries again.
    if (!character)
        if (UserControlThirdPerson* player = UserControlThirdPerson::Player(GetWorld()))
            character = player->GetComponent<CharacterThirdPerson>();
    return character.Get();
}

void ViewToggler::ApplyView() {
    const bool isFP = IsFP(GetWorld());
    // Listeners run first: IsFP already gives the new view, but the cameras, body, mask and rig
    // below are still set for the old one.
    OnViewChanged(GetWorld()).Invoke(isFP);
    // Enabled exactly when its view is on; the brain blends from one to the other.
    if (VirtualCamera* first = _1stPersonCam.Get()) first->SetEnabled(isFP);
    if (VirtualCamera* third = _3rdPersonCam.Get()) third->SetEnabled(!isFP);
    CharacterThirdPerson* body = GetCharacter();
    if (body) body->SetIsFP(isFP);
    if (Camera* camera = _camera.Get()) camera->cullingMask = isFP ? _1stPersonMask.value : _3rdPersonMask.value;

    Humanoid* humanoid = body ? body->GetComponentInChildren<Humanoid>() : nullptr;
    Transform* head = humanoid ? humanoid->Bone(HumanBone::Head) : nullptr;
    // The rig gets a head only in first person. If the body, its humanoid or the head bone is
    // missing, it gets null just as in third person, and the next line keeps the parts drawn,
    // because hiding them depends on a head having been found.
    if (CameraController* framing = _framing.Get()) framing->SetFirstPerson(isFP ? head : nullptr);
    ShowHeadAndHands(body, !isFP || !head);
}

// The first-person camera sits inside the head; drawn, it would fill the view. The forearms and
// hands go too: they hold the body's weapon, not the one in front of the camera
// (FirstPersonWeaponView), and would float beside it when the aim raises them.
void ViewToggler::ShowHeadAndHands(CharacterThirdPerson* body, bool shown) {
    Humanoid* humanoid = body ? body->GetComponentInChildren<Humanoid>() : nullptr;
    auto* renderer = humanoid ? humanoid->GetComponent<SegmentedRenderer>() : nullptr;
    if (!renderer) return;
    // Upper arms are not in the list, so they stay drawn in both views.
    constexpr HumanBone Hidden[] = {HumanBone::Head, HumanBone::LeftLowerArm, HumanBone::LeftHand,
                                    HumanBone::RightLowerArm, HumanBone::RightHand};
    // The null test matters: a part with no bone would otherwise equal a bone the humanoid lacks,
    // null to null, and be hidden with the head. Parts that match nothing here keep the visibility
    // they had.
    for (RendererPart& part : renderer->parts)
        for (HumanBone bone : Hidden)
            if (part.bone.Get() && part.bone.Get() == humanoid->Bone(bone)) part.visible = shown;
}
