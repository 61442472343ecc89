#include <gtest/gtest.h>

#include "app/InputScript.h"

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
    ASSERT_TRUE(ParseInputScript(text, "walk.txt", nullptr, s, errors)) << errors.front();
    ASSERT_EQ(s.commands.size(), 9u);
    EXPECT_EQ(s.commands[0].kind, K::Set);
    EXPECT_EQ(s.commands[0].values, 2);
    EXPECT_EQ(s.commands[0].y, 1.0f);
    EXPECT_EQ(s.commands[1].kind, K::Down);
    EXPECT_EQ(s.commands[1].path, "<Keyboard>/w");
    EXPECT_EQ(s.commands[4].touchPhase, "down");
    EXPECT_EQ(s.commands[6].args, (std::vector<std::string>{"10", "1"}));
    EXPECT_EQ(s.commands.back().kind, K::Quit);
    // Round trip through the recording format.
    InputScript again;
    std::string joined;
    for (auto& c : s.commands) joined += FormatScriptCommand(c) + "\n";
    ASSERT_TRUE(ParseInputScript(joined, "again", nullptr, again, errors));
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
        "1 down <Keyboard>/nosuchkey\n"  // 9 rejected by the validator
        "2 quit now\n";                  // 10 extra argument
    InputScript s;
    std::vector<std::string> errors;
    auto validator = [](const std::string& p) {
        return p.find("nosuchkey") != std::string::npos ? "unknown control" : "";
    };
    EXPECT_FALSE(ParseInputScript(text, "bad.txt", validator, s, errors));
    ASSERT_EQ(errors.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(errors[static_cast<size_t>(i)].rfind("bad.txt:" + std::to_string(i + 1) + ":", 0), 0u)
            << errors[static_cast<size_t>(i)];
    EXPECT_NE(errors[8].find("unknown control"), std::string::npos);
}
