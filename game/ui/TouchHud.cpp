#include "game/ui/TouchHud.h"

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

SANDBOX_DESCRIBE(TouchHud) {
    t.Field("_touchControls", &TouchHud::_touchControls)
        .Field("_keyBadges", &TouchHud::_keyBadges)
        .Field("_safeArea", &TouchHud::_safeArea)
        .Field("_thumbClusters", &TouchHud::_thumbClusters)
        .Field("_buttonUnits", &TouchHud::_buttonUnits)
        .Field("_minButtonMm", &TouchHud::_minButtonMm)
        .Method("Show", &TouchHud::Show);
}

TouchSettings& TouchSettings::Of(Engine::World& world) { return world.Local<TouchSettings>(); }

void TouchHud::OnStart() {
    if (auto* input = GetWorld().Get<Engine::InputSystem>()) input->OnEventApplied.Add(this, &TouchHud::Applied);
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
    if (event.source == Engine::InputSource::Virtual) return;
    auto* input = GetWorld().Get<Engine::InputSystem>();
    const Engine::InputDevice* device = input ? input->FindDevice(event.deviceId) : nullptr;
    if (!device || device->IsVirtual()) return;
    switch (device->GetKind()) {
        case Engine::DeviceKind::Touchscreen:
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

float TouchHud::ButtonScale(float dpi, float canvasScale) const {
    if (!(dpi > 0.0f) || !(canvasScale > 0.0f) || !(_buttonUnits > 0.0f)) return 1.0f;
    const float minPixels = _minButtonMm / 25.4f * dpi;
    return std::clamp(minPixels / (_buttonUnits * canvasScale), 1.0f, 2.0f);
}

void TouchHud::Fit() {
    const auto* canvas = GetComponentInParent<Engine::Canvas>();
    const float scale = canvas && canvas->ScaleFactor() > 0.0f ? canvas->ScaleFactor() : 1.0f;
    if (_safeArea) {
        const glm::vec4 s = glm::max(TouchSettings::Of(GetWorld()).safeArea, glm::vec4(0.0f)) / scale;
        _safeArea->anchorMin = glm::vec2(0.0f);
        _safeArea->anchorMax = glm::vec2(1.0f);
        _safeArea->pivot = glm::vec2(0.5f);
        _safeArea->sizeDelta = {-(s.x + s.z), -(s.y + s.w)};
        _safeArea->SetAnchoredPosition({(s.x - s.z) * 0.5f, (s.y - s.w) * 0.5f});
    }
    const float buttons = ButtonScale(Engine::Screen::Dpi(), scale);
    for (const auto& cluster : _thumbClusters)
        if (cluster) cluster->SetLocalScale(glm::vec3(buttons, buttons, 1.0f));
}

void TouchHud::OnUpdate() {
    if (_shown) Fit();
}
