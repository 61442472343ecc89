/*
 * Restarts a curve position at each enable and sets the window's uniform scale from the curve
 * every frame.
 */
#include "game/ui/WindowStartScale.h"

SANDBOX_DESCRIBE(WindowStartScale) {
    t.Field("_curve", &WindowStartScale::_curve).Field("_back", &WindowStartScale::_back);
}

void WindowStartScale::OnEnable() {
    _curveX = 0.0f;
    GetTransform()->SetLocalScale(glm::vec3(0.0f));
    if (_back) _back->SetActive(true);
}

void WindowStartScale::OnDisable() {
    if (_back) _back->SetActive(false);
}

void WindowStartScale::OnUpdate() {
    // The last step can pass 1, as 0.98 + 0.05 = 1.03; the curve is read there from then on.
    if (_curveX < 1.0f) _curveX += GetClock().UnscaledDeltaTime() * 3.0f;
    GetTransform()->SetLocalScale(glm::vec3(_curve.Evaluate(_curveX)));
}
