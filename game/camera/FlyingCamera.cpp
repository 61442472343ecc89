#include "game/camera/FlyingCamera.h"

#include <cmath>

#include "engine/core/SettingCheck.h"
#include "engine/render/Camera.h"
#include "game/input/InputProvider.h"
#include "game/player/CameraController.h"

using namespace Engine;

SANDBOX_DESCRIBE(FlyingCamera) {
    t.Field("step", &FlyingCamera::step)
        // After the character's late update has turned the orbit rig.
        .Order(10);
}

void FlyingCamera::OnCreate() {
    _controls = &InputProvider::GameControls(GetWorld());
    CheckSetting(SettingWhere(*this), "step", step, 1.0f, 0.0f, 100.0f);
}

void FlyingCamera::OnStart() {
    if (Camera* main = Camera::Main(GetWorld())) _cam = main->GetTransform();
}

void FlyingCamera::OnUpdate() {
    if (!_cam)
        if (Camera* main = Camera::Main(GetWorld())) _cam = main->GetTransform();
    const Transform* cam = _cam.Get();
    if (!cam || !_controls) return;
    const glm::vec2 move = _controls->Player().Move().ReadValue<glm::vec2>();
    if (!std::isfinite(move.x) || !std::isfinite(move.y)) return;
    Transform* self = GetTransform();
    self->SetPosition(self->Position() + cam->Rotation() * glm::vec3(move.x, 0.0f, move.y) * step);
}

void FlyingCamera::OnLateUpdate() {
    const Transform* cam = _cam.Get();
    if (!cam) return;
    // The orbit rig has just placed the main camera for this frame; its turn is the view's. The
    // brain then moves the main camera here.
    if (cam->GetGameObject()->GetComponent<CameraController>()) GetTransform()->SetRotation(cam->Rotation());
}
