#pragma once
// An on-screen button's game side: re-publishes its action's presses as a scene event and tells
// the pressed look whether the action is held. The button itself (the virtual device it feeds)
// is an OnScreenButton on the same object; this reads the action, so a key or pad press of the
// same action shows on the button too.
#include "engine/core/SceneEventList.h"
#include "engine/input/InputAction.h"
#include "game/input/Controls.h"

class ButtonControls : public Controls {
    SANDBOX_REFLECT(ButtonControls);

public:
    // Content-configured calls run on every press of the action.
    Engine::SceneEventList onPressed;
    // The same presses for code.
    Engine::Event<> OnPressed;

    virtual bool IsHolded() const { return false; }
    virtual void Action(const Engine::InputAction::CallbackContext& context);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // The action this button stands for, or null (the base stands for none).
    virtual Engine::InputAction* GetAction() { return nullptr; }

private:
    Engine::InputAction* _subscribed = nullptr;
};
