/*
 * Gives the input tests a standalone input system, a clock they move by hand and a recorder that
 * turns action callbacks into short text lines. A test builds a set with Make, watches its
 * actions, queues input and calls Frame, and then compares what Take returns.
 */
#pragma once
// A standalone input system on a hand-driven clock, and a recorder of action callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"

namespace Testing {

// Callbacks as "Action:phase(value)" lines, in the order they ran.
class PhaseRecorder {
public:
    // The handlers capture this, so the recorder must stay at the same address for as long as the
    // action can call back.
    void Watch(Engine::InputAction& action) {
        action.OnStarted.Add([this](const Engine::InputAction::CallbackContext& c) { Note(c); });
        action.OnPerformed.Add([this](const Engine::InputAction::CallbackContext& c) { Note(c); });
        action.OnCanceled.Add([this](const Engine::InputAction::CallbackContext& c) { Note(c); });
    }
    void WatchAll(const Engine::InputActionAsset& asset) {
        for (Engine::InputAction* a : asset.Actions()) Watch(*a);
    }
    // Leaves lines empty, so each call returns only what ran since the last one. The contexts are
    // not cleared and keep adding up.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;
    std::vector<Engine::InputAction::CallbackContext> contexts;

private:
    void Note(const Engine::InputAction::CallbackContext& c) {
        const char* phase = c.Started() ? "started" : c.Performed() ? "performed" : "canceled";
        if (c.action->ControlType() == Engine::InputControlType::Vector2)
            lines.push_back(fmt::format("{}:{}({},{})", c.action->Name(), phase, c.value.x, c.value.y));
        else lines.push_back(fmt::format("{}:{}({})", c.action->Name(), phase, c.value.x));
        // Stores a copy, so tests can look at the context after the callback has returned.
        contexts.push_back(c);
    }
};

class InputFixture : public ::testing::Test {
protected:
    static constexpr double Dt = 1.0 / 60.0;

    // Builds a set from `json` (every description error fails the test).
    std::unique_ptr<Engine::InputActionAsset> Make(std::string_view json, bool enable = true) {
        std::vector<std::string> errors;
        auto desc = Engine::InputActionDescription::Parse(json, "test", &errors);
        // An EXPECT, because GoogleTest's ASSERT macros cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
        auto asset = std::make_unique<Engine::InputActionAsset>(desc, &_input);
        if (enable) asset->Enable();
        return asset;
    }
    // One input update, `seconds` after the last one.
    void Frame(double seconds = Dt) {
        // Update takes the absolute time, so the steps are added up here.
        _now += seconds;
        _input.Update(_now);
    }
    void Command(std::string_view line) {
        std::string error;
        EXPECT_TRUE(_input.ApplyCommand(line, Engine::InputSource::Script, &error)) << error;
    }

    // Declared before _input, so it is already there when the input system is constructed and is
    // destroyed after it.
    Engine::LogCapture _log;
    Engine::InputSystem _input;
    double _now = 0;
    PhaseRecorder _rec;
};

}  // namespace Testing
