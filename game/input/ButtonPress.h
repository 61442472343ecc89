#pragma once
// The pressed look of an on-screen button: while the button is held its image takes the pressed
// sprite, fades towards `_pressedAlpha` and shrinks to `_pressedScale`, easing back on release.
// "Held" is the button's action (ButtonControls on the same object), so a key or pad press of
// that action shows too; a button without one shows its own on-screen press.
#include <memory>

#include "engine/core/Core.h"
#include "engine/render/Sprite.h"

namespace Engine {
class Image;
class OnScreenButton;
}  // namespace Engine
class ButtonControls;

class ButtonPress : public Engine::Behaviour {
    SANDBOX_REFLECT(ButtonPress);

public:
    bool IsHeld() const;
    void OnCreate() override;
    void OnUpdate() override;

private:
    std::shared_ptr<Engine::Sprite> _pressedSprite;
    float _pressedScale = 0.85f;
    float _pressedAlpha = 0.5f;

    Engine::Image* _buttonImage = nullptr;
    std::shared_ptr<Engine::Sprite> _defaultSprite;
    Engine::Color _defaultColor;
    Engine::Color _pressedColor;
    Engine::Ref<ButtonControls> _buttonControls;
    Engine::Ref<Engine::OnScreenButton> _onScreenButton;
};
