/*
 * Finds short taps among the touchscreen's ended touches and turns them into world raycasts.
 * OnUpdate picks the tap and OnClick judges it: the topmost UI element under the point may claim
 * it, otherwise a camera ray is cast and a hit goes out on OnWorldTap. The frame counter spaces
 * out the taps.
 */
#include "game/input/RaycastPanel.h"

#include "engine/input/InputSystem.h"
#include "engine/input/OnScreenControl.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"

SANDBOX_DESCRIBE(RaycastPanel) {
    t.Field("_camera", &RaycastPanel::_camera)
        .Field("_raycastDistance", &RaycastPanel::_raycastDistance)
        .Field("_layerMask", &RaycastPanel::_layerMask)
        .Field("touchFramesInterval", &RaycastPanel::touchFramesInterval);
}

void RaycastPanel::OnCreate() {
    EnsureGameControls(GetWorld());
    _raycastResults.reserve(16);
}

void RaycastPanel::OnUpdate() {
    // After a tap sets 4, the next updates read 4, 3 and 2 and stop; the one that reads 1 looks at
    // touches again.
    const int before = touchFramesInterval--;
    Engine::InputSystem* input = GetWorld().Get<Engine::InputSystem>();
    if (before >= 2 || !input) return;
    const Engine::Touchscreen& screen = input->GetTouchscreen();
    if (!screen.WasUpdatedThisFrame()) return;
    const double now = input->GetTime();
    for (const Engine::Touch& touch : screen.Touches()) {
        if (touch.phase != Engine::TouchPhase::Ended) continue;
        if (now - touch.startTime > MaxTapSeconds) continue;
        touchFramesInterval = 4;
        OnClick(touch.position);
        return;
    }
}

bool RaycastPanel::OnClick(glm::vec2 position) {
    _clickData.position = position;
    _raycastResults.clear();
    if (Engine::UISystem* ui = GetWorld().Get<Engine::UISystem>()) ui->RaycastAll(_clickData, _raycastResults);
    if (!_raycastResults.empty()) {
        Engine::GameObject* top = _raycastResults.front().gameObject;
        // The graphic hit may be a child of the button, so its parents are searched too.
        for (Engine::Transform* t = top ? top->GetTransform() : nullptr; t; t = t->Parent()) {
            Engine::GameObject* o = t->GetGameObject();
            if (o->GetComponent<Engine::OnScreenControl>() || o->GetComponent<Engine::Button>()) return false;
        }
    }
    if (!_camera) _camera = Engine::Camera::Main(GetWorld());
    if (!_camera) return false;
    const Engine::Ray ray = _camera->ScreenPointToRay(position);
    Engine::RaycastHit hit;
    if (Engine::Physics(GetWorld()).Raycast(ray.origin, ray.direction, hit, _raycastDistance, _layerMask))
        OnWorldTap.Invoke(hit);
    // True even when the ray met nothing: the tap still went to the world.
    return true;
}
