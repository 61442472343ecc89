#pragma once
// The phone HUD's switch: the on-screen controls show on a touch device (or with --touch) and
// at every touch, and hide again when a keyboard or a gamepad is used; the keyboard badges (the
// G on the offer) show only while they do not. It also fits the controls into the screen's safe
// area (notches, rounded corners) and keeps every button a finger presses at least
// `_minButtonMm` across at the screen's density, on touch or not. When a window takes an input
// lock, every held control lets go (a thumb on the stick does not walk on under a dialog).
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/InputEvent.h"

namespace Engine {
class RectTransform;
}

// How the app found the device. One per World.
struct TouchSettings {
    // Start with the on-screen controls shown.
    bool touchFirst = false;
    // Screen pixels kept clear at the left, bottom, right and top.
    glm::vec4 safeArea{0.0f};
    // The player's size of the thumb buttons (the settings' touch layout size), on top of what
    // keeps them a finger wide.
    float layoutScale = 1.0f;
    static TouchSettings& Of(Engine::World& world);
};

// How much an element whose smallest button is `units` across (UI units, drawn at `canvasScale`
// pixels per unit) must grow to keep `minMm` millimetres at `dpi`: 1 when it is big enough, at
// most 2, and 1 when the density is unknown.
float FingerScale(float units, float canvasScale, float dpi, float minMm = 9.0f);

class TouchHud : public Engine::Behaviour {
    SANDBOX_REFLECT(TouchHud);

public:
    bool IsShown() const { return _shown; }
    void Show(bool shown);
    // The scale the thumb clusters get on a screen of `dpi` dots per inch with canvas scale
    // `canvasScale` (pixels per UI unit): 1, or more when the buttons would be too small.
    float ButtonScale(float dpi, float canvasScale) const { return ScaleFor(_buttonUnits, dpi, canvasScale); }
    // The same for an element whose smallest button is `units` across.
    float ScaleFor(float units, float dpi, float canvasScale) const;

    void OnStart() override;
    void OnUpdate() override;

private:
    void Applied(const Engine::InputEvent& event);
    void Fit();

    Engine::Ref<Engine::GameObject> _touchControls;
    std::vector<Engine::Ref<Engine::GameObject>> _keyBadges;
    // The controls' root, stretched over the canvas and inset by the safe area.
    Engine::Ref<Engine::RectTransform> _safeArea;
    std::vector<Engine::Ref<Engine::Transform>> _thumbClusters;
    // Other elements a finger presses, each scaled so that its smaller side (or, for a panel,
    // its smallest button) keeps the minimum.
    std::vector<Engine::Ref<Engine::RectTransform>> _buttons;
    std::vector<float> _buttonSides;
    // Elements outside the controls' root that are anchored to an edge or a corner (the offer,
    // the message line): moved in by the safe area on the sides they are anchored to.
    std::vector<Engine::Ref<Engine::RectTransform>> _insetElements;
    std::vector<glm::vec2> _insetHome;
    // Width of the smallest thumb button, UI units.
    float _buttonUnits = 150.0f;
    float _minButtonMm = 9.0f;
    bool _shown = false;
    bool _locked = false;
};
