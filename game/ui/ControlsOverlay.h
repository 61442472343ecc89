#pragma once
// The short controls card of the first start: shown once the player is in the level (not over
// the start screen), with the controls of the device in use (the phone's buttons, a gamepad's
// or the keyboard and mouse). It goes after a while, or at the first key, click or touch once
// it has been seen a moment, and it is stored as seen when it shows, so it never comes back,
// even when the game is closed while it is up.
#include <vector>

#include "engine/core/Core.h"

class ControlsOverlay : public Engine::Behaviour {
    SANDBOX_REFLECT(ControlsOverlay);

public:
    enum class Device { Keyboard, Gamepad, Touch };

    bool IsShown() const;
    // Shows the card now (the first start does this by itself) and stores it as seen.
    void Show();
    Device ShownFor() const { return _device; }
    void Dismiss();

    void OnStart() override;
    void OnUpdate() override;

private:
    bool AnyPress() const;

    Engine::Ref<Engine::GameObject> _panel;
    // The card for each device, in the order of Device.
    std::vector<Engine::Ref<Engine::GameObject>> _cards;
    float _seconds = 10.0f;
    // No key dismisses it before this: the key that was already on its way is no reading.
    float _minSeconds = 0.6f;
    float _shownFor = -1.0f;
    bool _pending = false;
    Device _device = Device::Keyboard;
};
