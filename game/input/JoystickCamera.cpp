/*
 * Pointer events only move the handle; Step then compares the handle with the last position it
 * counted and writes the output that GetPosition returns. This keeps the output tied to frames,
 * however many drag events arrive in between.
 */
#include "game/input/JoystickCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/PointerEventData.h"

SANDBOX_DESCRIBE(JoystickCamera) {
    t.Field("_handle", &JoystickCamera::_handle)
        .Method("Lock", &JoystickCamera::Lock)
        .Method("Unlock", &JoystickCamera::Unlock);
}

namespace {
// Halves to the even number, as the pixel grid is read.
float RoundPixel(float v) { return std::nearbyint(v); }
}  // namespace

void JoystickCamera::OnCreate() { EnsureGameControls(GetWorld()); }

// With a handle object its transform is the source, so movement from elsewhere counts as look too.
glm::vec2 JoystickCamera::HandlePosition() const {
    if (_handle) return glm::vec2(_handle->Position());
    return _ownHandle;
}

void JoystickCamera::PlaceHandle(glm::vec2 screen) {
    _ownHandle = screen;
    if (_handle) _handle->SetPosition({screen.x, screen.y, 0.0f});
}

void JoystickCamera::OnStart() { _pointer = HandlePosition(); }

void JoystickCamera::PointerDown(glm::vec2 screen) {
    PlaceHandle(screen);
    // Levels the reference with the new handle position, so the distance from the last finger's
    // place is not read as a drag.
    _pointer = HandlePosition();
}

void JoystickCamera::Drag(glm::vec2 screen) { PlaceHandle(screen); }

void JoystickCamera::OnPointerDown(Engine::PointerEventData& eventData) {
    // Later fingers are ignored until the owner lifts, and their drag and up events fail the id
    // checks below.
    if (_pointerId != NoPointer) return;
    _pointerId = eventData.pointerId;
    PointerDown(eventData.position);
}
void JoystickCamera::OnPointerUp(Engine::PointerEventData& eventData) {
    if (eventData.pointerId == _pointerId) _pointerId = NoPointer;
}
void JoystickCamera::OnDrag(Engine::PointerEventData& eventData) {
    if (eventData.pointerId == _pointerId) Drag(eventData.position);
}
// The first pixels of a drag are look too, not a dead zone before the drag begins.
void JoystickCamera::OnInitializePotentialDrag(Engine::PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void JoystickCamera::Step(float dt) {
    if (_isLocked) {
        _posX = _posY = 0.0f;
        return;
    }
    const glm::vec2 handle = HandlePosition();
    // At 60 frames a second about 0.42 of the output is lost per frame, so 10 falls to about 5.8.
    // The clamp stops a long frame from flipping the sign.
    const float fade = std::clamp(dt * Decay, 0.0f, 1.0f);
    auto axis = [&](float h, float& pointer, float& out) {
        // The reference stays put while the rounded values match, so a slow drift adds up until it
        // crosses to another pixel. A move of 8 pixels in 1/60 s gives an output of 10.
        if (RoundPixel(h) != RoundPixel(pointer)) {
            out = dt * (h - pointer) * Gain;
            pointer = h;
        } else {
            out += (0.0f - out) * fade;
        }
    };
    axis(handle.x, _pointer.x, _posX);
    axis(handle.y, _pointer.y, _posY);
}

void JoystickCamera::OnUpdate() { Step(GetClock().DeltaTime()); }

void JoystickCamera::OnDisable() {
    _posX = _posY = 0.0f;
    // Frees the pad in case the owner's release never reaches it while disabled.
    _pointerId = NoPointer;
}
