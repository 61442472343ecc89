// Script lines in, recorded lines out: what the app's --script and --record rely on.
#include "engine/input/InputCommand.h"

#include "InputTestSupport.h"

using namespace Engine;
using namespace Testing;

namespace {

// Feeds text commands to the input system and checks the events, device state and error messages
// that come out. A good line is queued and takes effect in the next Frame, when the event callback
// formats it back to text. A bad line is refused at once with a reason and queues nothing. The
// path calls used from code follow the same rules about the shape of a control.
class InputCommandTest : public InputFixture {};

TEST_F(InputCommandTest, EveryAppliedChangeIsReportedAndFormatsBackToTheSameLine) {
    std::vector<std::string> recorded;
    std::vector<InputSource> sources;
    // Subscribed before any command is sent. The events arrive here during Frame, in the order
    // they were queued.
    _input.OnEventApplied.Add([&](const InputEvent& e) {
        recorded.push_back(InputSystem::FormatCommand(e));
        sources.push_back(e.source);
    });
    const std::vector<std::string> script = {
        "down <Keyboard>/space",
        "up <Keyboard>/space",
        "set <Gamepad>/leftStick 0.25 -1",
        "set <Gamepad>/rightTrigger 0.5",
        "delta <Mouse>/delta 3.5 -2",
        "delta <Mouse>/scroll/y -120",
        "set <Mouse>/position 640 360",
        "touch 3 down 10 20",
        "touch 3 move 11.5 20",
        "touch 3 up 12 21",
        "down <Gamepad>/dpad/up",
    };
    for (const std::string& line : script) Command(line);
    // Queued after the script, so it is the last event applied and the one that sources.back()
    // sees.
    _input.GetKeyboard().Press(Key::F);  // from code, not a script
    Frame();
    std::vector<std::string> expected = script;
    expected.push_back("down <Keyboard>/f");
    // The comparison is on exact text, so numbers have to come back as they were written: 0.25
    // stays "0.25" and -1 does not become "-1.0".
    EXPECT_EQ(recorded, expected);
    EXPECT_EQ(sources.front(), InputSource::Script);
    EXPECT_EQ(sources.back(), InputSource::Code);

    // Replaying the recording gives the same device state.
    EXPECT_EQ(_input.GetGamepad()->LeftStick(), glm::vec2(0.25f, -1.0f));
    EXPECT_EQ(_input.GetMouse().Scroll(), glm::vec2(0.0f, -120.0f));
    // Touch ID 3 is the first finger, so it takes slot 0. The slot keeps the position of the lift,
    // (12,21), after the touch has ended.
    EXPECT_EQ(_input.GetTouchscreen().Slot(0).position, glm::vec2(12.0f, 21.0f));
}

TEST_F(InputCommandTest, ScriptedGamepadIsCreatedOnFirstUse) {
    EXPECT_EQ(_input.GetGamepad(), nullptr);
    // The pad exists as soon as the command is accepted, but its button only goes down in the
    // Frame below.
    Command("down <Gamepad>/buttonSouth");
    ASSERT_NE(_input.GetGamepad(), nullptr);
    Frame();
    EXPECT_TRUE(_input.GetGamepad()->IsPressed(GamepadButton::South));
}

TEST_F(InputCommandTest, BadLinesAreRefusedWithAReason) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each message is a fragment that must occur somewhere in the reported reason, not the whole
    // text.
    const Case cases[] = {
        {"", "empty input command"},
        {"press <Keyboard>/space", "unknown verb \"press\""},
        {"down", "needs a control path"},
        {"down <Keybord>/space", "unknown device"},
        {"down <Mouse>/delta", "needs a button or axis"},
        {"down <Keyboard>/space 1", "takes only a path"},
        {"set <Gamepad>/leftStick 1", "takes 2 numbers"},
        {"set <Gamepad>/leftStick 1 nan", "must be numbers"},
        {"set <Mouse>/delta 1 1", "is a delta control; use delta"},
        {"delta <Mouse>/position 1 1", "is not a delta control"},
        {"touch 1 tap 0 0", "down, move, up or cancel"},
        {"touch one down 0 0", "whole number"},
        {"touch 1 down 0", "expected touch ID"},
        {"set <Keyboard>/a 1 2 3 4 5", "too many words"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Calls ApplyCommand directly, since the fixture's Command would fail the test on a
        // refusal.
        EXPECT_FALSE(_input.ApplyCommand(c.line, InputSource::Script, &error)) << c.line;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " -> " << error;
    }
    Frame();  // nothing was queued
    EXPECT_FALSE(_input.GetKeyboard().WasUpdatedThisFrame());
}

TEST_F(InputCommandTest, PathCallsRefuseTheWrongShape) {
    std::string error;
    EXPECT_FALSE(_input.Press("<Mouse>/delta", InputSource::Code, &error));
    EXPECT_FALSE(_input.AddDelta("<Keyboard>/a", {1, 0}, InputSource::Code, &error));
    EXPECT_NE(error.find("not a delta control"), std::string::npos);
    EXPECT_FALSE(_input.SetValue("<Nothing>/a", {1, 0}, InputSource::Code, &error));
    // All three refusals above are logged, even though the caller also received the reason in a
    // string.
    EXPECT_EQ(_log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(_input.Press("<Keyboard>/a"));
    // This control takes a single number, so x holds the amount and y is unused. 120 downwards
    // becomes -120 on the scroll's y.
    EXPECT_TRUE(_input.AddDelta("<Mouse>/scroll/down", {120, 0}));
    Frame();
    EXPECT_TRUE(_input.GetKeyboard().IsPressed(Key::A));
    EXPECT_EQ(_input.GetMouse().Scroll(), glm::vec2(0.0f, -120.0f));
}

}  // namespace
