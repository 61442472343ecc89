/*
 * Turns UI pointer events, or the polled primary touch when isolated actions are on, into one
 * press, drag and release sequence. Positions are converted to the parent's rectangle and handed
 * to the derived stick through Begin, Move and End. The knob's resting position, taken at start,
 * is where a release puts it back.
 */
#include "game/input/OnScreenPad.h"

#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

SANDBOX_DESCRIBE(OnScreenPad) {
    t.Base<Engine::OnScreenControl>()
        .Field("movementRange", &OnScreenPad::movementRange)
        .Field("dynamicOriginRange", &OnScreenPad::dynamicOriginRange)
        .Field("behaviour", &OnScreenPad::behaviour)
        .Field("useIsolatedInputActions", &OnScreenPad::useIsolatedInputActions);
}

void OnScreenPad::OnStart() {
    _startPos = glm::vec2(GetTransform()->LocalPosition());
    _started = true;
}

glm::vec2 OnScreenPad::Knob() const { return glm::vec2(GetTransform()->LocalPosition()); }

void OnScreenPad::PlaceKnob(glm::vec2 local) {
    // Depth is carried over, since sticks work in two dimensions only.
    const float z = GetTransform()->LocalPosition().z;
    GetTransform()->SetLocalPosition({local.x, local.y, z});
}

// Uses the parent's rectangle because the knob's local position is measured in the parent's space.
// On a false return the caller must not use local.
bool OnScreenPad::ToLocal(glm::vec2 screen, glm::vec2& local) const {
    const Engine::Canvas* canvas = GetComponentInParent<Engine::Canvas>();
    Engine::Transform* parent = GetTransform()->Parent();
    const Engine::RectTransform* rect = parent ? parent->GetComponent<Engine::RectTransform>() : nullptr;
    if (!canvas || !rect) {
        Engine::Log::Error("{}", CanvasError());
        return false;
    }
    // Only a world-space canvas is seen through a camera; for the others null is passed.
    const Engine::Camera* camera = canvas->IsWorldSpace() ? canvas->EventCamera() : nullptr;
    return rect->ScreenPointToLocalPoint(screen, camera, local);
}

void OnScreenPad::PointerDown(glm::vec2 screen) {
    glm::vec2 local;
    // A press that cannot be converted leaves the pad unheld, so the drags and the release after
    // it are ignored too.
    if (!ToLocal(screen, local)) return;
    // A press can come before the first frame; without this the resting position would still be
    // unset.
    if (!_started) OnStart();
    _held = true;
    _pointerDownPos = local;
    Begin(local);
}

void OnScreenPad::PointerDrag(glm::vec2 screen) {
    glm::vec2 local;
    if (!_held || !ToLocal(screen, local)) return;
    Move(local);
}

void OnScreenPad::PointerUp() {
    if (!_held) return;
    _held = false;
    // The knob goes back before End, so a derived stick only has to send its resting value.
    PlaceKnob(_startPos);
    End();
}

void OnScreenPad::OnPointerDown(Engine::PointerEventData& e) {
    // Without a threshold the first small movements already reach the stick.
    e.useDragThreshold = false;
    if (!useIsolatedInputActions) PointerDown(e.position);
}
void OnScreenPad::OnPointerUp(Engine::PointerEventData&) {
    if (!useIsolatedInputActions) PointerUp();
}
void OnScreenPad::OnDrag(Engine::PointerEventData& e) {
    if (!useIsolatedInputActions) PointerDrag(e.position);
}
void OnScreenPad::OnInitializePotentialDrag(Engine::PointerEventData& e) { e.useDragThreshold = false; }

void OnScreenPad::OnUpdate() {
    // The pointer handlers skip isolated pads and this poll skips the others, so one finger is
    // never handled twice.
    if (!useIsolatedInputActions) return;
    Engine::InputSystem* input = GetWorld().Get<Engine::InputSystem>();
    if (!input) return;
    const Engine::Touch& touch = input->GetTouchscreen().PrimaryTouch();
    switch (touch.phase) {
        case Engine::TouchPhase::Began: PointerDown(touch.position); break;
        case Engine::TouchPhase::Moved: PointerDrag(touch.position); break;
        case Engine::TouchPhase::Ended:
        case Engine::TouchPhase::Canceled: PointerUp(); break;
        // A touch that rests needs no call, because the last value sent still holds.
        default: break;
    }
}

void OnScreenPad::OnDisable() {
    // Ends a press cut short by disabling, so the knob does not stay displaced and a late release
    // is ignored.
    if (_held) {
        _held = false;
        if (_started) PlaceKnob(_startPos);
    }
    OnScreenControl::OnDisable();
}
