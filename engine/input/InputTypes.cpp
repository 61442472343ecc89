/*
 * Turns device kinds, action phases and touch phases into fixed names. Each switch lists its
 * enumerators without a default, so a compiler that warns about unhandled enum values can point at
 * a missing name. The returned views refer to string literals and stay valid for the whole run.
 */
#include "engine/input/InputTypes.h"

namespace Engine {

std::string_view ToString(DeviceKind kind) {
    switch (kind) {
        case DeviceKind::Keyboard: return "Keyboard";
        case DeviceKind::Mouse: return "Mouse";
        case DeviceKind::Gamepad: return "Gamepad";
        case DeviceKind::Touchscreen: return "Touchscreen";
    }
    // Reached only by a value cast from outside the enumerators.
    return "?";
}

std::string_view ToString(InputActionPhase phase) {
    switch (phase) {
        case InputActionPhase::Disabled: return "Disabled";
        case InputActionPhase::Waiting: return "Waiting";
        case InputActionPhase::Started: return "Started";
        case InputActionPhase::Performed: return "Performed";
        case InputActionPhase::Canceled: return "Canceled";
    }
    return "?";
}

std::string_view ToString(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::None: return "None";
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "?";
}

}  // namespace Engine
