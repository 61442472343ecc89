/*
 * Borrows the weapon holder's transform between two late updates. ManualUpdate saves the holder's
 * local pose and then places it relative to the main camera; the next OnLateUpdate writes that
 * pose back. The _moved flag says a saved pose is waiting, so the two must alternate around the
 * code that reads the hand.
 */
#include "game/camera/FirstPersonWeaponView.h"

#include "engine/core/SettingCheck.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraLookPoint.h"
#include "game/camera/ViewToggler.h"

using namespace Engine;

SANDBOX_DESCRIBE(FirstPersonWeaponView) {
    t.Field("_weaponHolder", &FirstPersonWeaponView::_weaponHolder)
        .Field("_viewOffset", &FirstPersonWeaponView::_viewOffset)
        // Back in the hand before anything else of the late update reads the weapon.
        .Order(-100);
}

void FirstPersonWeaponView::OnCreate() {
    if (Math::IsFinite(_viewOffset)) return;
    Log::Error("{}: _viewOffset must be three numbers; using the default", SettingWhere(*this));
    _viewOffset = DefaultViewOffset;
}

void FirstPersonWeaponView::OnLateUpdate() {
    if (!_moved) return;
    _moved = false;
    if (Transform* holder = _weaponHolder.Get()) {
        holder->SetLocalPosition(_handPosition);
        holder->SetLocalRotation(_handRotation);
    }
}

void FirstPersonWeaponView::ManualUpdate() {
    Transform* holder = _weaponHolder.Get();
    if (!holder || !ViewToggler::IsFP(GetWorld())) return;
    const Camera* camera = Camera::Main(GetWorld());
    if (!camera) return;
    const Transform* view = camera->GetTransform();
    // Saved only on the first move since the last restore; a second call would otherwise record
    // the camera placement as the hand pose.
    if (!_moved) {
        _handPosition = holder->LocalPosition();
        _handRotation = holder->LocalRotation();
        _moved = true;
    }
    const glm::vec3 position = view->Position() + view->Rotation() * _viewOffset;
    // At the look point, so the barrel meets the crosshair; straight ahead when it is too near.
    glm::vec3 aim = CameraLookPoint::ViewPoint(GetWorld()) - position;
    // The dot product measures how far ahead the look point lies: at 0.4, or behind the weapon at
    // -2, the view direction is used, so normalize never gets a zero vector.
    if (glm::dot(aim, view->Forward()) < 1.0f) aim = view->Forward();
    holder->SetPositionAndRotation(position, Math::LookRotation(glm::normalize(aim), view->Up()));
}
