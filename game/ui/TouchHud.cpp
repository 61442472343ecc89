/*
 * Switches a HUD between touch controls and key badges by the device last used, and keeps the
 * touch controls clear of screen insets and large enough for a finger. OnStart records each
 * button's size and each inset element's resting position, then sets the first state from
 * TouchSettings. Applied watches input events and calls Show, while OnUpdate runs Fit every frame,
 * so changes in insets, canvas scale or layout size take effect without a separate notice.
 */
#include "game/ui/TouchHud.h"

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/input/InputLockObject.h"

SANDBOX_DESCRIBE(TouchHud) {
    t.Field("_touchControls", &TouchHud::_touchControls)
        .Field("_keyBadges", &TouchHud::_keyBadges)
        .Field("_safeArea", &TouchHud::_safeArea)
        .Field("_thumbClusters", &TouchHud::_thumbClusters)
        .Field("_buttons", &TouchHud::_buttons)
        .Field("_insetElements", &TouchHud::_insetElements)
        .Field("_buttonUnits", &TouchHud::_buttonUnits)
        .Field("_minButtonMm", &TouchHud::_minButtonMm)
        .Method("Show", &TouchHud::Show);
}

TouchSettings& TouchSettings::Of(Engine::World& world) { return world.Local<TouchSettings>(); }

namespace {
// The smaller side of the element, or of the smallest button under it.
float SmallestButton(const Engine::RectTransform& rect) {
    // Stays -1 when no button with a positive size is found; FingerScale answers such a size with
    // a scale of 1.
    float smallest = -1.0f;
    for (Engine::Button* b : rect.GetComponentsInChildren<Engine::Button>(true)) {
        const auto* r = b->GetComponent<Engine::RectTransform>();
        if (!r) continue;
        const glm::vec2 size = r->size();
        const float side = std::min(size.x, size.y);
        if (side > 0.0f && (smallest < 0.0f || side < smallest)) smallest = side;
    }
    return smallest;
}
}  // namespace

void TouchHud::OnStart() {
    if (auto* input = GetWorld().Get<Engine::InputSystem>()) input->OnEventApplied.Add(this, &TouchHud::Applied);
    // Sizes are the content's and do not change, so they are read once.
    _buttonSides.clear();
    // One entry is pushed even for a missing reference, so that index i means the same element in
    // both lists. The same holds for the inset positions below.
    for (const auto& rect : _buttons) _buttonSides.push_back(rect ? SmallestButton(*rect) : -1.0f);
    _insetHome.clear();
    for (const auto& rect : _insetElements) _insetHome.push_back(rect ? rect->AnchoredPosition() : glm::vec2(0.0f));
    _shown = !TouchSettings::Of(GetWorld()).touchFirst;  // so Show applies either way
    Show(!_shown);
}

void TouchHud::Show(bool shown) {
    if (shown == _shown) return;
    _shown = shown;
    if (_touchControls) _touchControls->SetActive(shown);
    for (const auto& badge : _keyBadges)
        if (badge) badge->SetActive(!shown);
}

void TouchHud::Applied(const Engine::InputEvent& event) {
    // Virtual input must not count as a device in use: a virtual pad press would otherwise reach
    // the Gamepad case and hide the touch controls.
    if (event.source == Engine::InputSource::Virtual) return;
    auto* input = GetWorld().Get<Engine::InputSystem>();
    const Engine::InputDevice* device = input ? input->FindDevice(event.deviceId) : nullptr;
    if (!device || device->IsVirtual()) return;
    switch (device->GetKind()) {
        case Engine::DeviceKind::Touchscreen:
            // Only a new touch brings the controls up; moving or lifting a finger changes nothing.
            if (event.touchPhase == Engine::TouchPhase::Began) Show(true);
            break;
        case Engine::DeviceKind::Keyboard:
        case Engine::DeviceKind::Gamepad:
            // A release is no use of the device: lifting a key held before the touch keeps the HUD.
            if (event.value != glm::vec2(0.0f)) Show(false);
            break;
        default: break;
    }
}

float FingerScale(float units, float canvasScale, float dpi, float minMm) {
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // values; an unknown screen density therefore leaves sizes alone.
    if (!(dpi > 0.0f) || !(canvasScale > 0.0f) || !(units > 0.0f) || !(minMm > 0.0f)) return 1.0f;
    const float minPixels = minMm / 25.4f * dpi;
    // A side of 40 units at canvas scale 1 and 254 dpi with a 7 mm minimum needs 70 pixels, giving
    // 1.75. Buttons are never shrunk, and never grown past double.
    return std::clamp(minPixels / (units * canvasScale), 1.0f, 2.0f);
}

float TouchHud::ScaleFor(float units, float dpi, float canvasScale) const {
    return FingerScale(units, canvasScale, dpi, _minButtonMm);
}

void TouchHud::Fit() {
    const auto* canvas = GetComponentInParent<Engine::Canvas>();
    const float scale = canvas && canvas->ScaleFactor() > 0.0f ? canvas->ScaleFactor() : 1.0f;
    if (_safeArea) {
        // Insets come in pixels as left, bottom, right, top; dividing by the canvas scale turns
        // them into canvas units.
        const glm::vec4 s = glm::max(TouchSettings::Of(GetWorld()).safeArea, glm::vec4(0.0f)) / scale;
        _safeArea->anchorMin = glm::vec2(0.0f);
        _safeArea->anchorMax = glm::vec2(1.0f);
        _safeArea->pivot = glm::vec2(0.5f);
        // The rect stretches over its parent, so a left inset of 100 alone makes it 100 narrower
        // and moves its centre by 50: the left edge shifts by 100 and the right edge stays.
        _safeArea->sizeDelta = {-(s.x + s.z), -(s.y + s.w)};
        _safeArea->SetAnchoredPosition({(s.x - s.z) * 0.5f, (s.y - s.w) * 0.5f});
    }
    const glm::vec4 inset = glm::max(TouchSettings::Of(GetWorld()).safeArea, glm::vec4(0.0f)) / scale;
    for (size_t i = 0; i < _insetElements.size() && i < _insetHome.size(); ++i) {
        Engine::RectTransform* rect = _insetElements[i].Get();
        if (!rect) continue;
        // An anchor at 0 takes the left (bottom) inset, one at 1 the right (top) one.
        const glm::vec2 a = (rect->anchorMin + rect->anchorMax) * 0.5f;
        const glm::vec2 shift{inset.x * (1.0f - a.x) - inset.z * a.x, inset.y * (1.0f - a.y) - inset.w * a.y};
        // An axis anchored at the centre is not moved, even when the insets on its two sides
        // differ.
        const glm::vec2 edge{a.x == 0.5f ? 0.0f : 1.0f, a.y == 0.5f ? 0.0f : 1.0f};
        // Always offset from the recorded home position; adding to the current one would creep
        // further every frame.
        rect->SetAnchoredPosition(_insetHome[i] + shift * edge);
    }
    const float dpi = Engine::Screen::Dpi();
    const float buttons = ButtonScale(dpi, scale) * std::clamp(TouchSettings::Of(GetWorld()).layoutScale, 0.5f, 2.0f);
    for (const auto& cluster : _thumbClusters)
        if (cluster) cluster->SetLocalScale(glm::vec3(buttons, buttons, 1.0f));
    for (size_t i = 0; i < _buttons.size() && i < _buttonSides.size(); ++i) {
        Engine::RectTransform* rect = _buttons[i].Get();
        if (!rect || !rect->GetGameObject()->ActiveInHierarchy()) continue;
        const float s = ScaleFor(_buttonSides[i], dpi, scale);
        rect->GetTransform()->SetLocalScale(glm::vec3(s, s, 1.0f));
    }
}

void TouchHud::OnUpdate() {
    // Comparing with the previous frame's state makes the release happen once, when the lock
    // begins, not on every locked frame.
    const bool locked = InputLockObject::LockCount() > 0;
    // Hiding the controls for a moment releases whatever a finger holds; the fingers must land
    // again once the window is gone.
    if (locked && !_locked && _shown && _touchControls) {
        _touchControls->SetActive(false);
        _touchControls->SetActive(true);
    }
    _locked = locked;
    Fit();
}
