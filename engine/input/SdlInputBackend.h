#pragma once
// Hardware input from SDL2: keyboard (by physical key), mouse, game controllers (hot-plug) and
// touch fingers. The window owner forwards every SDL event to HandleEvent (Window::OnEvent);
// the changes are queued on the InputSystem and applied in its next update. Headless runs never
// make one, so they never touch SDL.
//
// Positions are converted to drawable pixels with the origin at the bottom-left, the space the
// cameras and the UI use. Stick dead zones are applied here, not in the device, so an on-screen
// stick's smallest push still reaches the game.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

union SDL_Event;

namespace Engine {

class Gamepad;
class InputSystem;

class SdlInputBackend {
public:
    // Opens the game controller subsystem and every controller already connected.
    explicit SdlInputBackend(InputSystem& system);
    ~SdlInputBackend();
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    // True when the event was input (and was queued).
    bool HandleEvent(const SDL_Event& event);

    // Radial dead zone of the sticks: lengths below `inner` read 0, above `outer` read 1.
    void SetStickDeadZone(float inner, float outer);

    // The mouse plays one finger (touch id MouseFingerId): the left button puts it down, motion
    // while held moves it; the mouse device itself then sees nothing. For trying the phone HUD on
    // the desktop.
    static constexpr int MouseFingerId = 0;
    void SetMouseAsTouch(bool value) { _mouseAsTouch = value; }

private:
    struct Controller {
        int32_t instanceId = -1;
        void* handle = nullptr;  // SDL_GameController
        Gamepad* pad = nullptr;
        glm::vec2 rawLeft{0.0f}, rawRight{0.0f};
        bool dpad[4] = {};  // up, down, left, right
    };
    struct Finger {
        int64_t sdlId = 0;
        int touchId = 0;
    };

    void OpenController(int deviceIndex);
    void CloseController(int32_t instanceId);
    Controller* FindController(int32_t instanceId);
    glm::vec2 ToScreen(uint32_t windowId, float x, float y, bool normalized) const;
    float PixelScale(uint32_t windowId) const;
    glm::vec2 DeadZone(glm::vec2 raw) const;
    int TouchIdFor(int64_t sdlFinger, bool create);
    void ForgetFinger(int64_t sdlFinger);

    InputSystem& _system;
    bool _controllersReady = false;
    std::vector<Controller> _controllers;
    std::vector<Finger> _fingers;
    int _nextTouchId = 1;
    uint32_t _lastWindow = 0;
    float _deadInner = 0.125f;
    float _deadOuter = 0.925f;
    bool _mouseAsTouch = false;
    bool _mouseFingerDown = false;
};

}  // namespace Engine
