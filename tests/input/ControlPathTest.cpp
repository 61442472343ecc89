/*
 * Checks the two small text parsers behind input bindings: control paths such as
 * <Mouse>/position/x, and comma-separated calls such as Scale(factor=10). Tables pair an input
 * with the canonical spelling or with a piece of the expected error message. A further test writes
 * and reads values through parsed paths, to show that two opposite directions share one stored
 * axis.
 */
#include <gtest/gtest.h>

#include "engine/input/ControlPath.h"
#include "engine/input/InputCall.h"

using namespace Engine;

namespace {

TEST(ControlPathTest, ParsesEveryShapeToItsCanonicalSpelling) {
    struct Case {
        const char* text;
        const char* canonical;
        int dims;
    };
    // Names match in any letter case, and aliases collapse to one spelling: digit1 becomes 1,
    // while primaryTouch and a bare press both become touch0. A whole position or delta has two
    // dimensions; naming x, y or a direction leaves one.
    const Case cases[] = {
        {"<Keyboard>/space", "<Keyboard>/space", 1},
        {"<keyboard>/LEFTCTRL", "<Keyboard>/leftCtrl", 1},
        {"<Keyboard>/digit1", "<Keyboard>/1", 1},
        {"<Mouse>/delta", "<Mouse>/delta", 2},
        {"<Mouse>/scroll/down", "<Mouse>/scroll/down", 1},
        {"<Mouse>/position/x", "<Mouse>/position/x", 1},
        {"<Gamepad>/rightStick/y", "<Gamepad>/rightStick/y", 1},
        {"<Gamepad>/dpad/left", "<Gamepad>/dpad/left", 1},
        {"<Touchscreen>/touch0/position", "<Touchscreen>/touch0/position", 2},
        {"<Touchscreen>/touch9/press", "<Touchscreen>/touch9/press", 1},
        {"<Touchscreen>/primaryTouch/position/y", "<Touchscreen>/touch0/position/y", 1},
        {"<Touchscreen>/press", "<Touchscreen>/touch0/press", 1},
    };
    for (const Case& c : cases) {
        ControlPath p;
        std::string error;
        ASSERT_TRUE(ControlPath::TryParse(c.text, p, &error)) << c.text << ": " << error;
        EXPECT_EQ(p.ToString(), c.canonical);
        EXPECT_EQ(p.Dimensions(), c.dims) << c.text;
        // Parsing the canonical text must give an equal path, so a path can be written out and
        // read back without change.
        ControlPath again;
        ASSERT_TRUE(ControlPath::TryParse(p.ToString(), again));
        EXPECT_EQ(again, p);
    }
}

TEST(ControlPathTest, BadPathsSayWhatIsWrong) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Messages are matched as substrings, so wording around them may change. Touches run from
    // touch0 to touch9, which is why touch10 is an unknown control here.
    const Case cases[] = {
        {"", "must start with a device"},
        {"Keyboard/space", "must start with a device"},
        {"<Keyboard/space", "no closing '>'"},
        {"<Keybord>/space", "unknown device \"Keybord\""},
        {"<Keyboard>", "names no control"},
        {"<Keyboard>/spcae", "unknown control \"spcae\" on <Keyboard>"},
        {"<Gamepad>/leftStick/sideways", "has no part \"sideways\""},
        {"<Mouse>/position/up", "a position has only x and y"},
        {"<Keyboard>/space/x", "unknown control"},
        {"<Touchscreen>/touch10/press", "unknown control"},
    };
    for (const Case& c : cases) {
        ControlPath p;
        std::string error;
        EXPECT_FALSE(ControlPath::TryParse(c.text, p, &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(ControlPathTest, DirectionsReadAndWriteTheirOwnHalfOfAnAxis) {
    ControlPath up, down;
    ASSERT_TRUE(ControlPath::TryParse("<Gamepad>/dpad/up", up));
    ASSERT_TRUE(ControlPath::TryParse("<Gamepad>/dpad/down", down));
    // Both paths read and write this one block of values, as they would a device's state.
    float values[32] = {};
    down.Write(values, {1, 0});
    EXPECT_EQ(down.Read(values).x, 1.0f);
    EXPECT_EQ(up.Read(values).x, 0.0f);
    up.Write(values, {0, 0});  // releasing up leaves the held down alone
    EXPECT_EQ(down.Read(values).x, 1.0f);
    // Pressing up takes the axis over from down, since one axis cannot hold both directions at
    // once.
    up.Write(values, {1, 0});
    EXPECT_EQ(up.Read(values).x, 1.0f);
    EXPECT_EQ(down.Read(values).x, 0.0f);
}

TEST(InputCallTest, ParsesListsAndRejectsBrokenSyntax) {
    std::vector<InputCall> calls;
    std::string error;
    // Covers spaces around calls, a leading plus sign, an exponent, and a flag: true is stored as
    // 1.0, since parameters are floats.
    ASSERT_TRUE(ParseInputCalls(" ScaleVector2(x=0.15, y=+2), Invert ,Tap(duration=1e-1,flag=true)", calls, &error))
        << error;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].parameters[1], (std::pair<std::string, float>{"y", 2.0f}));
    EXPECT_EQ(calls[1].name, "Invert");
    EXPECT_FLOAT_EQ(calls[2].parameters[0].second, 0.1f);
    EXPECT_FLOAT_EQ(calls[2].parameters[1].second, 1.0f);
    // In order: an unclosed bracket, a parameter without a value, a value that is no number, a
    // missing comma, a trailing comma, and parameters without a name.
    for (const char* bad :
         {"Scale(factor=10", "Scale(factor)", "Scale(factor=ten)", "Scale(factor=1) Invert", "Scale,", "(x=1)"}) {
        calls.clear();
        EXPECT_FALSE(ParseInputCalls(bad, calls, &error)) << bad;
    }
}

}  // namespace
