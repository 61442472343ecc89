/*
 * Translates SDL events into queued changes on the input system's devices. HandleEvent is the
 * entry point: it maps the SDL code or coordinate to the engine's own, then hands the value to the
 * keyboard, mouse, touchscreen or a gamepad, tagged as coming from the backend. Controllers found
 * at start or announced later pair an SDL handle with a Gamepad that the input system keeps. The
 * last window seen stands in when an event names none. The input system must outlive this object,
 * because the destructor removes the gamepads from it.
 */
#include "engine/input/SdlInputBackend.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace Engine {
namespace {

// Maps a physical scancode to a Key, or returns false and leaves `out` untouched. The ranges work
// by offset because both enums list those keys in the same order: SDL_SCANCODE_C is 2 past A,
// which gives Key::C.
bool KeyFor(SDL_Scancode code, Key& out) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        out = static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
        return true;
    }
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) {  // SDL orders 1..9 then 0, as we do
        out = static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
        return true;
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        out = static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
        return true;
    }
    // Keypad 0 follows 9 in SDL but precedes 1 in Key, so it is left to the switch.
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) {
        out = static_cast<Key>(static_cast<int>(Key::Numpad1) + (code - SDL_SCANCODE_KP_1));
        return true;
    }
    switch (code) {
        case SDL_SCANCODE_SPACE: out = Key::Space; return true;
        case SDL_SCANCODE_RETURN: out = Key::Enter; return true;
        case SDL_SCANCODE_TAB: out = Key::Tab; return true;
        case SDL_SCANCODE_GRAVE: out = Key::Backquote; return true;
        case SDL_SCANCODE_APOSTROPHE: out = Key::Quote; return true;
        case SDL_SCANCODE_SEMICOLON: out = Key::Semicolon; return true;
        case SDL_SCANCODE_COMMA: out = Key::Comma; return true;
        case SDL_SCANCODE_PERIOD: out = Key::Period; return true;
        case SDL_SCANCODE_SLASH: out = Key::Slash; return true;
        case SDL_SCANCODE_BACKSLASH: out = Key::Backslash; return true;
        case SDL_SCANCODE_LEFTBRACKET: out = Key::LeftBracket; return true;
        case SDL_SCANCODE_RIGHTBRACKET: out = Key::RightBracket; return true;
        case SDL_SCANCODE_MINUS: out = Key::Minus; return true;
        case SDL_SCANCODE_EQUALS: out = Key::Equals; return true;
        case SDL_SCANCODE_LSHIFT: out = Key::LeftShift; return true;
        case SDL_SCANCODE_RSHIFT: out = Key::RightShift; return true;
        case SDL_SCANCODE_LALT: out = Key::LeftAlt; return true;
        case SDL_SCANCODE_RALT: out = Key::RightAlt; return true;
        case SDL_SCANCODE_LCTRL: out = Key::LeftCtrl; return true;
        case SDL_SCANCODE_RCTRL: out = Key::RightCtrl; return true;
        case SDL_SCANCODE_LGUI: out = Key::LeftMeta; return true;
        case SDL_SCANCODE_RGUI: out = Key::RightMeta; return true;
        case SDL_SCANCODE_APPLICATION: out = Key::ContextMenu; return true;
        case SDL_SCANCODE_ESCAPE: out = Key::Escape; return true;
        case SDL_SCANCODE_LEFT: out = Key::LeftArrow; return true;
        case SDL_SCANCODE_RIGHT: out = Key::RightArrow; return true;
        case SDL_SCANCODE_UP: out = Key::UpArrow; return true;
        case SDL_SCANCODE_DOWN: out = Key::DownArrow; return true;
        case SDL_SCANCODE_BACKSPACE: out = Key::Backspace; return true;
        case SDL_SCANCODE_PAGEDOWN: out = Key::PageDown; return true;
        case SDL_SCANCODE_PAGEUP: out = Key::PageUp; return true;
        case SDL_SCANCODE_HOME: out = Key::Home; return true;
        case SDL_SCANCODE_END: out = Key::End; return true;
        case SDL_SCANCODE_INSERT: out = Key::Insert; return true;
        case SDL_SCANCODE_DELETE: out = Key::Delete; return true;
        case SDL_SCANCODE_CAPSLOCK: out = Key::CapsLock; return true;
        case SDL_SCANCODE_NUMLOCKCLEAR: out = Key::NumLock; return true;
        case SDL_SCANCODE_PRINTSCREEN: out = Key::PrintScreen; return true;
        case SDL_SCANCODE_SCROLLLOCK: out = Key::ScrollLock; return true;
        case SDL_SCANCODE_PAUSE: out = Key::Pause; return true;
        case SDL_SCANCODE_KP_ENTER: out = Key::NumpadEnter; return true;
        case SDL_SCANCODE_KP_DIVIDE: out = Key::NumpadDivide; return true;
        case SDL_SCANCODE_KP_MULTIPLY: out = Key::NumpadMultiply; return true;
        case SDL_SCANCODE_KP_PLUS: out = Key::NumpadPlus; return true;
        case SDL_SCANCODE_KP_MINUS: out = Key::NumpadMinus; return true;
        case SDL_SCANCODE_KP_PERIOD: out = Key::NumpadPeriod; return true;
        case SDL_SCANCODE_KP_0: out = Key::Numpad0; return true;
        default: return false;
    }
}

// Maps face buttons by position, so SDL's A is South whatever is printed on the pad. The d-pad is
// absent because HandleEvent turns it into a stick before calling this.
bool ButtonFor(uint8_t sdlButton, GamepadButton& out) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::South; return true;
        case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::East; return true;
        case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::West; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::North; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Select; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = GamepadButton::LeftStickPress; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = GamepadButton::RightStickPress; return true;
        default: return false;
    }
}

// The range of int16_t is lopsided: 32767 gives exactly 1, but -32768 would give slightly less
// than -1 without the limit.
float Axis(int16_t value) { return std::max(-1.0f, static_cast<float>(value) / 32767.0f); }

}  // namespace

SdlInputBackend::SdlInputBackend(InputSystem& system) : _system(system) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning("game controllers unavailable: {}", SDL_GetError());
        // Keyboard, mouse and touch need nothing from this subsystem and keep working.
        return;
    }
    // Tells the destructor that there is a successful init to balance with a quit.
    _controllersReady = true;
    // SDL also announces these as "added" events; OpenController ignores the repeats.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) OpenController(i);
}

// CloseController erases the entry it is given, so the loop ends. The handles have to be closed
// before the subsystem that owns them shuts down.
SdlInputBackend::~SdlInputBackend() {
    while (!_controllers.empty()) CloseController(_controllers.back().instanceId);
    if (_controllersReady) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Keeps the outer radius at least 0.01 above the inner one, since DeadZone divides by their
// difference. Asking for 0.5 and 0.3 gives 0.5 and 0.51.
void SdlInputBackend::SetStickDeadZone(float inner, float outer) {
    _deadInner = std::clamp(inner, 0.0f, 0.99f);
    _deadOuter = std::clamp(outer, _deadInner + 0.01f, 1.0f);
}

// The pointer aims into the vector, so it must not be kept across OpenController or
// CloseController.
SdlInputBackend::Controller* SdlInputBackend::FindController(int32_t instanceId) {
    for (Controller& c : _controllers)
        if (c.instanceId == instanceId) return &c;
    return nullptr;
}

// Takes SDL's device index, which is only good for opening. The instance id read from the opened
// joystick is what later events carry, so that is what gets stored.
void SdlInputBackend::OpenController(int deviceIndex) {
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        Log::Warning("game controller {} could not be opened: {}", deviceIndex, SDL_GetError());
        return;
    }
    const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    if (FindController(id)) {
        SDL_GameControllerClose(gc);  // drops the extra reference taken by this open
        return;
    }
    const char* name = SDL_GameControllerName(gc);
    Controller c;
    c.instanceId = id;
    c.handle = gc;
    // SDL may have no name for the controller, hence the fallback. The cast relies on AddDevice
    // making a Gamepad for this kind.
    c.pad = &static_cast<Gamepad&>(_system.AddDevice(DeviceKind::Gamepad, name ? name : "Gamepad"));
    _controllers.push_back(c);
    Log::Info("game controller connected: {}", c.pad->Name());
}

// Takes an instance id, and ignores one that was never opened or is already closed.
void SdlInputBackend::CloseController(int32_t instanceId) {
    auto it =
        std::find_if(_controllers.begin(), _controllers.end(), [&](auto& c) { return c.instanceId == instanceId; });
    if (it == _controllers.end()) return;
    // Logged first, while the pad can still be asked for its name.
    Log::Info("game controller disconnected: {}", it->pad->Name());
    _system.RemoveDevice(*it->pad);
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->handle));
    _controllers.erase(it);
}

// Drawable pixels per window point, used to scale mouse motion. A window 800 points wide with a
// 1600 pixel drawable gives 2, so a motion of 3 points counts as 6 pixels. Falls back to 1 without
// a window or a usable size.
float SdlInputBackend::PixelScale(uint32_t windowId) const {
    SDL_Window* window = SDL_GetWindowFromID(windowId ? windowId : _lastWindow);
    if (!window) return 1.0f;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    return w > 0 && pw > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
}

// Converts an SDL position to drawable pixels with y up. In an 800x600 window with a 1600x1200
// drawable, the point (100, 50) becomes (200, 100) from the top and is returned as (200, 1100); a
// normalized touch at (0.25, 0.5) gives (400, 600).
glm::vec2 SdlInputBackend::ToScreen(uint32_t windowId, float x, float y, bool normalized) const {
    SDL_Window* window = SDL_GetWindowFromID(windowId ? windowId : _lastWindow);
    // With no window there is no size to scale or flip by, so the input comes back as it is.
    if (!window) return {x, y};
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    // With no drawable size, window points count as pixels.
    if (pw <= 0 || ph <= 0) {
        pw = w;
        ph = h;
    }
    // SDL counts from the top-left in window points (touch: fractions of the window).
    const float px = normalized ? x * static_cast<float>(pw) : x * static_cast<float>(pw) / std::max(1, w);
    const float py = normalized ? y * static_cast<float>(ph) : y * static_cast<float>(ph) / std::max(1, h);
    return {px, static_cast<float>(ph) - py};
}

// Applies the dead zone to the stick's length rather than to each axis, so the direction is kept.
// With radii 0.2 and 0.9, a raw (0.55, 0) becomes (0.35 / 0.7, 0), which is (0.5, 0). Lengths at
// or beyond the outer radius give full deflection.
glm::vec2 SdlInputBackend::DeadZone(glm::vec2 raw) const {
    const float length = std::sqrt(raw.x * raw.x + raw.y * raw.y);
    // The second test matters when the inner radius is 0: a centered stick would otherwise divide
    // by zero below.
    if (length < _deadInner || length <= 0.0f) return glm::vec2(0.0f);
    const float scaled = std::min(1.0f, (length - _deadInner) / (_deadOuter - _deadInner));
    return raw * (scaled / length);
}

// Finds the touch id for an SDL finger. Only a finger going down may create one; for an unknown
// finger the other events get -1.
int SdlInputBackend::TouchIdFor(int64_t sdlFinger, bool create) {
    for (const Finger& f : _fingers)
        if (f.sdlId == sdlFinger) return f.touchId;
    if (!create) return -1;
    _fingers.push_back({sdlFinger, _nextTouchId});
    // Returns the id just stored, then advances: if the next id is 7, the finger gets 7 and the
    // next one 8.
    return _nextTouchId++;
}

void SdlInputBackend::ForgetFinger(int64_t sdlFinger) {
    std::erase_if(_fingers, [&](const Finger& f) { return f.sdlId == sdlFinger; });
}

// Returns true for each event type handled here, even when the event itself is ignored, and false
// for other types. Values are queued on the devices, while controller connections take effect at
// once.
bool SdlInputBackend::HandleEvent(const SDL_Event& e) {
    const InputSource src = InputSource::Backend;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            _lastWindow = e.key.windowID;
            Key key;
            // Auto-repeat is dropped, since the key is already down. Keys without a mapping, such
            // as F13, are swallowed too.
            if (e.key.repeat || !KeyFor(e.key.keysym.scancode, key)) return true;
            if (e.type == SDL_KEYDOWN) _system.GetKeyboard().Press(key, src);
            else _system.GetKeyboard().Release(key, src);
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // touch arrives as fingers
            _lastWindow = e.motion.windowID;
            if (_mouseAsTouch) {
                // Motion without the button held is no touch, because a finger has no hover.
                if (_mouseFingerDown)
                    _system.GetTouchscreen().QueueTouch(MouseFingerId, TouchPhase::Moved,
                                                        ToScreen(e.motion.windowID, static_cast<float>(e.motion.x),
                                                                 static_cast<float>(e.motion.y), false),
                                                        src);
                return true;
            }
            // Motion is scaled to pixels like the position, and its y is negated because SDL
            // counts downward.
            const float scale = PixelScale(e.motion.windowID);
            _system.GetMouse().MoveTo(
                ToScreen(e.motion.windowID, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), false),
                src);
            _system.GetMouse().AddDelta(
                {static_cast<float>(e.motion.xrel) * scale, -static_cast<float>(e.motion.yrel) * scale}, src);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            _lastWindow = e.button.windowID;
            if (_mouseAsTouch) {
                // Only the left button acts as the finger.
                if (e.button.button != SDL_BUTTON_LEFT) return true;
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                // A repeated down or up would begin or end the same touch twice.
                if (down == _mouseFingerDown) return true;
                _mouseFingerDown = down;
                _system.GetTouchscreen().QueueTouch(
                    MouseFingerId, down ? TouchPhase::Began : TouchPhase::Ended,
                    ToScreen(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y), false),
                    src);
                return true;
            }
            MouseButton button;
            switch (e.button.button) {
                case SDL_BUTTON_LEFT: button = MouseButton::Left; break;
                case SDL_BUTTON_RIGHT: button = MouseButton::Right; break;
                case SDL_BUTTON_MIDDLE: button = MouseButton::Middle; break;
                // SDL's first extra button is Back and the second Forward, the reverse of their
                // order in MouseButton.
                case SDL_BUTTON_X1: button = MouseButton::Back; break;
                case SDL_BUTTON_X2: button = MouseButton::Forward; break;
                default: return true;
            }
            if (e.type == SDL_MOUSEBUTTONDOWN) _system.GetMouse().Press(button, src);
            else _system.GetMouse().Release(button, src);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            // The wheel has no touch counterpart, so it is dropped while the mouse plays a finger.
            if (e.wheel.which == SDL_TOUCH_MOUSEID || _mouseAsTouch) return true;
            // SDL reports flipped wheels with the sign reversed, and this turns it back. One notch
            // then becomes 120 units, and half a notch 60.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            _system.GetMouse().AddScroll({e.wheel.preciseX * flip * Mouse::ScrollUnitsPerNotch,
                                          e.wheel.preciseY * flip * Mouse::ScrollUnitsPerNotch},
                                         src);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // An event without a window keeps the last known one for ToScreen.
            if (e.tfinger.windowID) _lastWindow = e.tfinger.windowID;
            const bool down = e.type == SDL_FINGERDOWN, up = e.type == SDL_FINGERUP;
            const int id = TouchIdFor(e.tfinger.fingerId, down);
            // A move or lift of a finger whose press was not seen has no touch to continue.
            if (id < 0) return true;
            const glm::vec2 p = ToScreen(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true);
            _system.GetTouchscreen().QueueTouch(id,
                                                down ? TouchPhase::Began
                                                : up ? TouchPhase::Ended
                                                     : TouchPhase::Moved,
                                                p, src);
            // Done after the id was used for the Ended touch. If SDL uses the same finger id
            // again, it starts a new touch with a new id.
            if (up) ForgetFinger(e.tfinger.fingerId);
            return true;
        }
        // `which` is a device index in the added event but an instance id in the removed one,
        // matching what the two methods take.
        case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which); return true;
        case SDL_CONTROLLERAXISMOTION: {
            Controller* c = FindController(e.caxis.which);
            // Events may arrive for a controller that failed to open or was already closed.
            if (!c) return true;
            const float v = Axis(e.caxis.value);
            switch (e.caxis.axis) {
                // SDL's sticks point y down; ours point up.
                case SDL_CONTROLLER_AXIS_LEFTX: c->rawLeft.x = v; break;
                case SDL_CONTROLLER_AXIS_LEFTY: c->rawLeft.y = -v; break;
                case SDL_CONTROLLER_AXIS_RIGHTX: c->rawRight.x = v; break;
                case SDL_CONTROLLER_AXIS_RIGHTY: c->rawRight.y = -v; break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    // Triggers skip the dead zone and return here, so the code below deals with
                    // sticks only.
                    c->pad->SetTrigger(GamepadTrigger::Left, std::max(0.0f, v), src);
                    return true;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    c->pad->SetTrigger(GamepadTrigger::Right, std::max(0.0f, v), src);
                    return true;
                default: return true;
            }
            // SDL sends one axis per event, but the dead zone needs both, so the raw pair is kept
            // on the controller and the whole stick is worked out again.
            const bool left = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY;
            const glm::vec2 value = DeadZone(left ? c->rawLeft : c->rawRight);
            // A resting stick jitters inside the dead zone; only real changes are queued.
            const GamepadStick stick = left ? GamepadStick::Left : GamepadStick::Right;
            if (value != glm::vec2(0.0f) || c->pad->Stick(stick) != glm::vec2(0.0f))
                c->pad->SetStick(stick, value, src);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Controller* c = FindController(e.cbutton.which);
            if (!c) return true;
            const bool pressed = e.type == SDL_CONTROLLERBUTTONDOWN;
            const uint8_t b = e.cbutton.button;
            // SDL numbers these buttons up, down, left, right in a row, which gives indices 0 to 3
            // in `dpad`.
            if (b >= SDL_CONTROLLER_BUTTON_DPAD_UP && b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
                c->dpad[b - SDL_CONTROLLER_BUTTON_DPAD_UP] = pressed;
                // Opposite directions cancel out. Up and right held together give (1, 1), and
                // releasing up leaves (1, 0), which is why each button's state is remembered.
                const glm::vec2 d{(c->dpad[3] ? 1.0f : 0.0f) - (c->dpad[2] ? 1.0f : 0.0f),
                                  (c->dpad[0] ? 1.0f : 0.0f) - (c->dpad[1] ? 1.0f : 0.0f)};
                c->pad->SetStick(GamepadStick::Dpad, d, src);
                return true;
            }
            GamepadButton button;
            // Buttons without a counterpart, such as the guide button, are swallowed.
            if (!ButtonFor(b, button)) return true;
            if (pressed) c->pad->Press(button, src);
            else c->pad->Release(button, src);
            return true;
        }
        default: return false;
    }
}

}  // namespace Engine
