#pragma once
// Who has the mouse in a window: the camera (locked: motion turns the view) or the player's
// pointer (free: for the HUD, dialogs and ads). Escape frees it; a click on the world takes it
// back, a click on the UI keeps it free; UI that holds the cursor free keeps it free while it
// is up. A freed mouse no longer turns the camera, so reaching for a button leaves the view
// where it was, and a locked one is no pointer for the UI. Keys and clicks are read from the
// input devices, so a played script frees and takes back the mouse as a player does.
union SDL_Event;

namespace Engine {
class InputSystem;
class UISystem;
}  // namespace Engine

namespace Sandbox {

class MouseCapture {
public:
    MouseCapture(Engine::InputSystem* input, Engine::UISystem* ui) : _input(input), _ui(ui) {}

    // Before the input backend sees an event: a mouse move loses its motion while the cursor
    // is free of a camera that wants it.
    void Filter(SDL_Event& event) const;
    // After the frame: whether the window should hold the mouse now.
    bool AfterFrame();
    bool Locked() const { return _locked; }
    // The game went on after a menu that Escape (or a click on it) closed: the camera may have
    // the mouse again from the next frame.
    void TakeBack() { _released = false; }

private:
    Engine::InputSystem* _input;
    Engine::UISystem* _ui;
    bool _released = false;
    bool _locked = false;
};

}  // namespace Sandbox
