#pragma once
// A button that shrinks when clicked and runs its actions as it grows back, 0.15 s later, so
// the press is seen before anything happens. Each click schedules its own actions: two quick
// clicks run them twice. It keeps real time, so it works in menus that hold the game.
//   {"type": "ScaleButton", "OnPressed": [{"target": {"ref": "Shop"}, "component": "GameObject",
//    "method": "SetActive", "args": [true]}]}
#include "engine/core/Core.h"

namespace Engine {
class Button;
}

class ScaleButton : public Engine::Behaviour {
    SANDBOX_REFLECT(ScaleButton);

public:
    static constexpr float PressSeconds = 0.3f;
    static constexpr float ActionDelay = 0.15f;

    Engine::SceneEventList OnPressed;
    Engine::Event<> OnPressedEvent;  // for code: raised with the scene actions

    bool IsPressed() const { return _isPressed; }
    void Press();
    void Unpress();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine UnpressLater();

    float _maxScale = 1.0f;
    float _minScale = 0.9f;
    Engine::Ref<Engine::Button> _button;
    bool _isPressed = false;
};
