#pragma once
// Plays an input script into the running game: at the start of every frame's input phase the
// commands that are due are fed to the input system exactly like live devices.
#include <functional>
#include <string>

#include "app/InputScript.h"
#include "engine/core/Value.h"

namespace Engine {
class World;
}

namespace Sandbox {

class ScriptPlayer {
public:
    using ScreenshotFn = std::function<void(const std::string& file)>;

    ScriptPlayer(Engine::World& world, InputScript script, ScreenshotFn screenshot);
    bool QuitRequested() const { return _quit; }
    bool Finished() const { return _next >= _script.commands.size() && _pendingUps.empty(); }

private:
    void Apply();
    void Call(const ScriptCommand& c);
    // A touch at a HUD element: `out` gets where the element is on screen now.
    bool TouchAt(const ScriptCommand& c, Engine::InputCommand& out) const;

    Engine::World& _world;
    InputScript _script;
    ScreenshotFn _screenshot;
    size_t _next = 0;
    std::vector<Engine::InputCommand> _pendingUps;  // taps release on the next frame
    bool _quit = false;
};

// Turns a script argument into a method argument: true/false, integers, numbers, else text.
Engine::Value ParseScriptValue(const std::string& text);

}  // namespace Sandbox
