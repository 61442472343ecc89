#pragma once
// The text form of device changes, used by input scripts and session recordings:
//   down PATH            a button or axis goes to 1
//   up PATH              ... back to 0
//   set PATH X [Y]       a control takes a value (Y for two-value controls)
//   delta PATH X [Y]     motion added to a delta control for this frame (mouse delta, scroll)
//   touch ID down|move|up|cancel X Y
#include <string>
#include <string_view>

#include "engine/input/InputEvent.h"

namespace Engine {

struct InputCommand {
    // The event, without a device (the caller picks the device of `event.control.device`,
    // or the touchscreen for touches).
    InputEvent event;

    static bool Parse(std::string_view line, InputCommand& out, std::string* outError);
    static std::string Format(const InputEvent& event);
};

}  // namespace Engine
