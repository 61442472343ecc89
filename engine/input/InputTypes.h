#pragma once
// Small value types shared by devices, control paths and actions.
#include <cstdint>
#include <string_view>

namespace Engine {

enum class DeviceKind : uint8_t { Keyboard, Mouse, Gamepad, Touchscreen };
inline constexpr int DeviceKindCount = 4;

// What a control's values mean; decides which sub-controls a path may name and which
// values are cleared at the start of every frame.
enum class ControlKind : uint8_t {
    Button,    // one value, 0 or 1 (analog buttons anywhere between)
    Axis,      // one analog value (triggers)
    Stick,     // two values in [-1, 1], y up
    Position,  // two values, screen pixels, origin bottom-left, y up
    Delta,     // two values accumulated over one frame, back to 0 at the next frame
};

// Which part of a two-value control a path reads. The directions read the positive
// part of one axis (down = max(0, -y)), so they behave like buttons of a d-pad.
enum class ControlComponent : uint8_t { Whole, X, Y, Up, Down, Left, Right };

enum class InputActionType : uint8_t {
    Value,        // the strongest bound control drives it; performed on every change of value
    Button,       // started and performed at the press point, canceled at release
    PassThrough,  // performed on every change of any bound control, never started or canceled
};

enum class InputControlType : uint8_t { Button, Axis, Vector2 };

enum class InputActionPhase : uint8_t { Disabled, Waiting, Started, Performed, Canceled };

enum class TouchPhase : uint8_t { None, Began, Moved, Stationary, Ended, Canceled };

// Where a device change came from; a session recorder keeps the hardware ones and drops
// what on-screen controls send (those are replayed through the touches that drove them).
enum class InputSource : uint8_t { Code, Backend, Script, Virtual };

std::string_view ToString(DeviceKind kind);
std::string_view ToString(InputActionPhase phase);
std::string_view ToString(TouchPhase phase);

}  // namespace Engine
