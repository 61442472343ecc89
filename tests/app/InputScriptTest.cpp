#include <gtest/gtest.h>

#include "app/InputScript.h"
#include "engine/input/InputEvent.h"

using namespace Sandbox;
using K = ScriptCommand::Kind;

TEST(InputScript, ParsesEveryCommandSortedByTime) {
    const char* text = R"(# walk forward, look, jump
0.5  down <Keyboard>/w
0.0  set <Gamepad>/leftStick 0 1   # held from the start
1    delta <Mouse>/delta 12 -4
1.5  tap <Keyboard>/space
2    touch 1 down 100 200
2.5  screenshot out/shot.png
3    call Player Health ApplyDamage 10 1
4    up <Keyboard>/w
9    quit
)";
    InputScript s;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseInputScript(text, "walk.txt", s, errors)) << errors.front();
    ASSERT_EQ(s.commands.size(), 9u);
    // Device lines come out as the input system's events, ready to queue without another parse.
    using Engine::InputEventType;
    EXPECT_EQ(s.commands[0].kind, K::Set);
    EXPECT_EQ(s.commands[0].device.event.type, InputEventType::SetValue);
    EXPECT_EQ(s.commands[0].device.event.control.ToString(), "<Gamepad>/leftStick");
    EXPECT_EQ(s.commands[0].device.event.value, glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(s.commands[1].kind, K::Down);
    EXPECT_EQ(s.commands[1].path, "<Keyboard>/w");
    EXPECT_EQ(s.commands[1].device.event.value.x, 1.0f);
    EXPECT_EQ(s.commands[2].device.event.type, InputEventType::AddDelta);
    EXPECT_EQ(s.commands[2].device.event.value, glm::vec2(12.0f, -4.0f));
    EXPECT_EQ(s.commands[3].kind, K::Tap);
    EXPECT_EQ(s.commands[3].device.event.value.x, 1.0f) << "a tap holds its press";
    EXPECT_EQ(s.commands[4].device.event.type, InputEventType::Touch);
    EXPECT_EQ(s.commands[4].device.event.touchId, 1);
    EXPECT_EQ(s.commands[4].device.event.touchPhase, Engine::TouchPhase::Began);
    EXPECT_EQ(s.commands[4].device.event.value, glm::vec2(100.0f, 200.0f));
    EXPECT_EQ(s.commands[6].args, (std::vector<std::string>{"10", "1"}));
    EXPECT_EQ(s.commands.back().kind, K::Quit);
    // Round trip through the recording format.
    InputScript again;
    std::string joined;
    for (auto& c : s.commands) joined += FormatScriptCommand(c) + "\n";
    ASSERT_TRUE(ParseInputScript(joined, "again", again, errors)) << errors.front() << "\n" << joined;
    EXPECT_EQ(again.commands.size(), s.commands.size());
}

TEST(InputScript, EveryBadLineIsReportedWithItsNumber) {
    const char* text =
        "x down <Keyboard>/w\n"          // 1 bad time
        "-1 down <Keyboard>/w\n"         // 2 negative time
        "1 jump\n"                       // 3 unknown command
        "1 down Keyboard/w\n"            // 4 not a path
        "1 set <Gamepad>/leftStick a\n"  // 5 not a number
        "1 touch 12 down 0 0\n"          // 6 bad touch id
        "1 touch 1 hover 0 0\n"          // 7 bad phase
        "1 call Player Health\n"         // 8 missing method
        "1 down <Keyboard>/nosuchkey\n"  // 9 no such control
        "2 quit now\n"                   // 10 extra argument
        // Shapes only the input system knows: refused before the run starts, not while it plays.
        "1 set <Gamepad>/leftStick 0.5\n"  // 11 a stick takes two numbers
        "1 delta <Keyboard>/w 1\n"         // 12 a key is not a delta control
        "1 down <Mouse>/delta\n"           // 13 nor can a delta be held down
        "1 tap <Gamepad>/leftStick\n"      // 14 nor tapped
        // Numbers only as a double: the method would get text, or inf, in the middle of the run.
        "1 call Player Health Heal inf\n"                    // 15
        "1 call Player Health Heal -inf\n"                   // 16
        "1 call Player Health Heal nan\n"                    // 17
        "1 call Player Health Heal 1e39\n"                   // 18
        "1 call Player Health Heal 1e-50\n"                  // 19
        "1 call Player Health Heal 1e400\n"                  // 20
        "1 set <Gamepad>/leftStick 1e39 0\n"                 // 21
        "1 touch 1 down inf 0\n"                             // 22
        "1e400 quit\n"                                       // 23
        "1 call Player Health Heal 3.4e38 1e-30 -7 name\n";  // fine: finite as a float, and a word
    InputScript s;
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseInputScript(text, "bad.txt", s, errors));
    ASSERT_EQ(errors.size(), 23u);
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(errors[static_cast<size_t>(i)].rfind("bad.txt:" + std::to_string(i + 1) + ":", 0), 0u)
            << errors[static_cast<size_t>(i)];
    EXPECT_NE(errors[8].find("unknown control"), std::string::npos);
    EXPECT_NE(errors[17].find("\"1e39\" is not a finite number in a float's range"), std::string::npos) << errors[17];
}

// A touch may name a HUD element instead of a place: the player finds it on screen as the line
// plays, so one script serves every window size.
TEST(InputScript, ATouchAtAnObjectKeepsItsPathAndOffsetAndWritesBackTheSame) {
    const char* text =
        "1 touch 2 down @HUD/Touch/Safe/Buttons/Jump 5 -3\n"
        "1.5 touch 2 up @HUD/Touch/Safe/Buttons/Jump\n";
    InputScript s;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseInputScript(text, "at.txt", s, errors)) << errors.front();
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].kind, K::Touch);
    EXPECT_EQ(s.commands[0].path, "HUD/Touch/Safe/Buttons/Jump");
    EXPECT_EQ(s.commands[0].dx, 5.0f);
    EXPECT_EQ(s.commands[0].dy, -3.0f);
    EXPECT_EQ(s.commands[0].device.event.touchId, 2);
    EXPECT_EQ(s.commands[1].device.event.touchPhase, Engine::TouchPhase::Ended);
    InputScript again;
    std::string joined;
    for (auto& c : s.commands) joined += FormatScriptCommand(c) + "\n";
    ASSERT_TRUE(ParseInputScript(joined, "again.txt", again, errors)) << joined;
    EXPECT_EQ(again.commands[0].path, s.commands[0].path);
    EXPECT_EQ(again.commands[0].dy, -3.0f);

    for (const char* bad :
         {"1 touch 1 down @HUD/Jump 5\n", "1 touch 1 down @HUD/Jump a b\n", "1 touch 1 down @ 1 2\n"}) {
        InputScript b;
        std::vector<std::string> e;
        EXPECT_FALSE(ParseInputScript(bad, "bad.txt", b, e)) << bad;
    }
}
