/*
 * Runs a time-sorted script against the game, one Apply per frame ahead of the input phase. Apply
 * first releases the taps of the frame before, then moves _next through the commands until one
 * lies in the future. Device changes go to the input system, calls go to components by name, and
 * quit only raises a flag for the owner to poll. A command whose object is not found logs its
 * script line and the script goes on.
 */
#include "app/ScriptPlayer.h"

#include <charconv>

#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"

namespace Sandbox {

// The whole text must parse, so "3m" stays text. Integers are tried first: "3" is an int, "3.0" a
// float, and an integer too big for int becomes a float.
Engine::Value ParseScriptValue(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    int i = 0;
    auto ri = std::from_chars(text.data(), text.data() + text.size(), i);
    if (ri.ec == std::errc() && ri.ptr == text.data() + text.size()) return i;
    float f = 0;
    auto rf = std::from_chars(text.data(), text.data() + text.size(), f);
    if (rf.ec == std::errc() && rf.ptr == text.data() + text.size()) return f;
    return text;
}

// The step keeps `this`, so the player must stay at its address for as long as the world runs it.
ScriptPlayer::ScriptPlayer(Engine::World& world, InputScript script, ScreenshotFn screenshot)
    : _world(world), _script(std::move(script)), _screenshot(std::move(screenshot)) {
    // Before the input system's own update, so a command at time T acts in the frame that reaches T.
    world.AddStepBefore(Engine::LoopPhase::Input, {"ScriptedInput", [this] { Apply(); }});
}

void ScriptPlayer::Apply() {
    Engine::InputSystem* input = _world.Get<Engine::InputSystem>();
    // Old releases go first, so a tap of the same control due now presses anew and is not undone.
    for (const Engine::InputCommand& up : _pendingUps)
        if (input) input->ApplyCommand(up, Engine::InputSource::Script);
    _pendingUps.clear();
    // Unscaled: a script is what a player's hands do, and they go on while the game stands
    // still (a pause break, an ad), so a script can close the ad that holds the game.
    const double now = _world.GetClock().unscaledTime;
    using K = ScriptCommand::Kind;
    // The small slack lets a command at 0.5 run when the clock reads 0.4999995. After a slow
    // frame, all overdue commands run at once, in order.
    while (_next < _script.commands.size() && _script.commands[_next].time <= now + 1e-6) {
        const ScriptCommand& c = _script.commands[_next++];
        switch (c.kind) {
            case K::Down:
            case K::Up:
            case K::Set:
            case K::Delta:
                if (input) input->ApplyCommand(c.device, Engine::InputSource::Script);
                break;
            case K::Touch:
                if (!input) break;
                if (c.path.empty()) input->ApplyCommand(c.device, Engine::InputSource::Script);
                else if (Engine::InputCommand at = c.device; TouchAt(c, at))
                    input->ApplyCommand(at, Engine::InputSource::Script);
                break;
            case K::Tap:
                if (input) {
                    input->ApplyCommand(c.device, Engine::InputSource::Script);
                    Engine::InputCommand up = c.device;
                    up.event.value = {0.0f, 0.0f};
                    _pendingUps.push_back(up);
                }
                break;
            case K::Screenshot:
                if (_screenshot) _screenshot(c.path);
                break;
            case K::Call: Call(c); break;
            // The loop goes on, so later commands already due still run in this frame.
            case K::Quit: _quit = true; break;
        }
    }
}

bool ScriptPlayer::TouchAt(const ScriptCommand& c, Engine::InputCommand& out) const {
    const Engine::GameObject* go = _world.Find(c.path);
    const auto* rect = go ? go->GetComponent<Engine::RectTransform>() : nullptr;
    if (!rect || !go->ActiveInHierarchy()) {
        Engine::Log::Error("script line {}: no HUD element {} on screen to touch", c.line, c.path);
        return false;
    }
    glm::vec3 corners[4];
    rect->GetWorldCorners(corners);
    // Opposite corners average to the middle: (100, 50) and (300, 90) with an offset of (10, 0)
    // give (210, 70).
    out.event.value = glm::vec2((corners[0] + corners[2]) * 0.5f) + glm::vec2(c.dx, c.dy);
    return true;
}

void ScriptPlayer::Call(const ScriptCommand& c) {
    Engine::GameObject* go = _world.Find(c.path);
    if (!go) {
        // Falls back to the first active object whose own name equals the text.
        for (Engine::GameObject* o : _world.Objects())
            if (o && o->Name() == c.path && o->ActiveInHierarchy()) {
                go = o;
                break;
            }
    }
    if (!go) {
        Engine::Log::Error("script line {}: no active object named {}", c.line, c.path);
        return;
    }
    Engine::Component* comp = go->GetComponent(c.component);
    if (!comp) {
        Engine::Log::Error("script line {}: {} has no component {}", c.line, c.path, c.component);
        return;
    }
    std::vector<Engine::Value> args;
    for (const std::string& a : c.args) args.push_back(ParseScriptValue(a));
    // Checked before the call so that the error can name the script line.
    if (!comp->GetType() || !comp->GetType()->FindMethod(c.method)) {
        Engine::Log::Error("script line {}: {} has no method {} callable by name", c.line, c.component, c.method);
        return;
    }
    comp->CallMethod(c.method, args);
}

}  // namespace Sandbox
