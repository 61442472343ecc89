#pragma once
// A plain-text input timeline, one command per line ('#' starts a comment):
//   T down PATH | T up PATH | T tap PATH | T set PATH X [Y] | T delta PATH X Y
//   T touch ID down|move|up X Y | T touch ID down|move|up @OBJECT [DX DY]
//   T screenshot FILE | T call OBJECT COMPONENT METHOD [ARGS...]
//   T quit
// A touch at @OBJECT lands on the middle of that HUD element as it is on screen then (DX, DY
// pixels off it), so one script plays at every window size and layout. T is seconds of unscaled time (it runs on while
// the game stands still). Paths use the binding syntax
// ("<Keyboard>/space"). Device lines are parsed once, here, into the input command the player
// queues as it is.
#include <string>
#include <vector>

#include "engine/input/InputCommand.h"

namespace Sandbox {

struct ScriptCommand {
    enum class Kind { Down, Up, Tap, Set, Delta, Touch, Screenshot, Call, Quit };
    double time = 0;
    Kind kind = Kind::Quit;
    std::string path;      // control path, file, or object name (a touch's @OBJECT)
    float dx = 0, dy = 0;  // a touch's offset from its @OBJECT
    // The device change of down, up, set, delta and touch; tap holds its press.
    Engine::InputCommand device;
    std::string component, method;
    std::vector<std::string> args;
    int line = 0;
};

struct InputScript {
    std::vector<ScriptCommand> commands;  // sorted by time, stable for equal times
};

// Parses a whole script; every bad line (a control path included) is reported ("FILE:LINE: message")
// in `outErrors`.
bool ParseInputScript(const std::string& text, const std::string& label, InputScript& out,
                      std::vector<std::string>& outErrors);
bool LoadInputScript(const std::string& file, InputScript& out, std::vector<std::string>& outErrors);

// One line in the script format, for recording.
std::string FormatScriptCommand(const ScriptCommand& c);

}  // namespace Sandbox
