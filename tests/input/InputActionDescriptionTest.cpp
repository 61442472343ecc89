// A faulty description entry is reported with where it is and what is wrong, and only that
// entry is lost.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/input/InputActionDescription.h"

using namespace Engine;

namespace {

// One map with a good action "Ok" bound to <Keyboard>/k, plus the entries under test.
std::string WithEntries(std::string_view actions, std::string_view bindings) {
    // Doubled braces are how fmt writes a literal brace; the two single pairs take the extra
    // entries. These are spliced in right after the good entry, so a non-empty one must begin with
    // a comma, and an empty one still leaves valid JSON. The good entry has index 0, so a binding
    // under test is reported as "binding 1".
    return fmt::format(R"({{"name": "Set", "maps": [{{"name": "M",
      "actions": [{{"name": "Ok", "type": "button"}}{}],
      "bindings": [{{"action": "Ok", "path": "<Keyboard>/k"}}{}]}}]}})",
                       actions, bindings);
}

TEST(InputActionDescriptionTest, FaultyEntriesAreReportedAndLeftOut) {
    struct Case {
        std::string_view actions, bindings, message;
        // What must be left after parsing, with the good action and binding counted in.
        size_t actionCount, bindingCount;
    };
    // The counts show how much a fault costs. A bad path, an unknown action, a missing source or a
    // value of the wrong dimensions drops the binding. An unknown field, processor, interaction or
    // composite part is reported but the binding stays, hence 2. Likewise a duplicate name or one
    // with a slash drops the action, while a bad type, control type or state check keeps it. The
    // name "ok" clashes with "Ok" because case is ignored.
    const Case cases[] = {
        {"", R"j(,{"action": "Ok", "path": "<Keybord>/space"})j", "binding 1: action \"Ok\": control path", 1, 1},
        {"", R"j(,{"action": "Nope", "path": "<Keyboard>/space"})j", "no action \"Nope\" in this map", 1, 1},
        {"", R"j(,{"action": "Ok"})j", "needs \"path\" or \"composite\"", 1, 1},
        {"", R"j(,{"action": "Ok", "path": "<Keyboard>/j", "proccessors": "Invert"})j", "unknown field \"proccessors\"",
         1, 2},
        {"", R"j(,{"action": "Ok", "path": "<Keyboard>/j", "processors": "Sclae(factor=2)"})j",
         "unknown processor \"Sclae\"", 1, 2},
        {"", R"j(,{"action": "Ok", "path": "<Keyboard>/j", "processors": "ScaleVector2(x=2)"})j",
         "ScaleVector2 works on a 2D vector but the value here is a single axis", 1, 2},
        {"", R"j(,{"action": "Ok", "path": "<Keyboard>/j", "processors": "Scale(size=2)"})j",
         "Scale has no parameter \"size\" (it takes: factor)", 1, 2},
        {"", R"j(,{"action": "Ok", "path": "<Keyboard>/j", "interactions": "Hold"})j", "unknown interaction \"Hold\"",
         1, 2},
        {R"j(,{"name": "Ax", "type": "value", "controlType": "axis"})j",
         R"j(,{"action": "Ax", "path": "<Gamepad>/leftStick"})j", "a 2D control on a one-axis action", 2, 1},
        {R"j(,{"name": "Ax", "type": "value", "controlType": "axis"})j",
         R"j(,{"action": "Ax", "composite": "TwoAxis", "parts": {"up": "<Keyboard>/w"}})j",
         "TwoAxis gives a 2D vector but the action is one axis", 2, 1},
        {R"j(,{"name": "V", "type": "value", "controlType": "vector2"})j",
         R"j(,{"action": "V", "composite": "TwoAxis", "parts": {"up": "<Keyboard>/w", "north": "<Keyboard>/x"}})j",
         "TwoAxis has no part \"north\"", 2, 2},
        {R"j(,{"name": "V", "type": "value", "controlType": "vector2"})j",
         R"j(,{"action": "V", "composite": "TwoAxis", "parts": {"up": "<Gamepad>/leftStick"}})j",
         "a part reads one axis", 2, 2},
        {R"j(,{"name": "ok", "type": "button"})j", "", "a second action of that name", 1, 1},
        {R"j(,{"name": "NoType", "type": "value"})j", "", "needs \"controlType\"", 2, 1},
        {R"j(,{"name": "Bad", "type": "toggle"})j", "", "unknown type \"toggle\"", 2, 1},
        {R"j(,{"name": "Slash/Name"})j", "", "without '/'", 1, 1},
        {R"j(,{"name": "Chk", "initialStateCheck": "yes"})j", "", "must be true or false", 2, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        // Made anew for each case and before Parse runs, so a message from an earlier case cannot
        // satisfy the log check.
        LogCapture log;
        auto d = InputActionDescription::Parse(WithEntries(c.actions, c.bindings), "controls.json", &errors);
        ASSERT_TRUE(d) << c.message;
        // Exactly one error: a fault must not set off further complaints about the same entry.
        ASSERT_EQ(errors.size(), 1u) << c.message << (errors.empty() ? "" : " / " + errors[0]);
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        // Searching backwards from position 0 can only match at the very start, so this tests that
        // the message begins with the source name.
        EXPECT_EQ(errors[0].rfind("controls.json: ", 0), 0u) << errors[0];
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
        const InputMapDescription& map = d->maps.at(0);
        EXPECT_EQ(map.actions.size(), c.actionCount) << c.message;
        EXPECT_EQ(map.bindings.size(), c.bindingCount) << c.message;
    }
}

TEST(InputActionDescriptionTest, UnreadableDocumentsGiveNoDescription) {
    // A cut-off object, a top level that is no object, empty text, and 1e400, which is too large
    // for a double, both alone and inside a document. Unlike a faulty entry, these yield no
    // description at all, only one error.
    for (std::string_view text : {std::string_view("{\"name\": "), std::string_view("[1, 2]"), std::string_view(""),
                                  std::string_view("1e400"), std::string_view(R"({"maps": [-1e400]})")}) {
        std::vector<std::string> errors;
        LogCapture log;
        EXPECT_EQ(InputActionDescription::Parse(text, "broken.json", &errors), nullptr) << text;
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("broken.json: ", 0), 0u);
    }
    {
        // Printing a part nested this deep in a message would overflow the stack.
        const std::string deep = R"({"maps": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
        std::vector<std::string> errors;
        LogCapture log;
        // The 100,000 brackets go far past the limit of 64, so the parser must stop with a short
        // message instead of quoting the part.
        EXPECT_EQ(InputActionDescription::Parse(deep, "deep.json", &errors), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("deep.json: nests deeper than 64 levels"), std::string::npos) << errors[0];
    }
    std::vector<std::string> errors;
    LogCapture log;
    // A file that cannot be opened is reported in the same way as bad text: a null result and an
    // entry in the error list.
    EXPECT_EQ(InputActionDescription::Load("/nonexistent/controls.json", &errors), nullptr);
    EXPECT_NE(errors.at(0).find("cannot open"), std::string::npos);
}

TEST(InputActionDescriptionTest, DefaultsFollowTheActionType) {
    std::vector<std::string> errors;
    auto d = InputActionDescription::Parse(R"({"maps": [{"name": "M", "actions": [
        {"name": "B"}, {"name": "V", "type": "Value", "controlType": "Vector2"},
        {"name": "P", "type": "passThrough", "controlType": "axis"},
        {"name": "Q", "type": "value", "controlType": "axis", "initialStateCheck": false}]}]})",
                                           "defaults", &errors);
    // The description is dereferenced below, so the test has to stop here if parsing failed.
    ASSERT_TRUE(d);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(d->name, "defaults");  // no "name": the source names it
    const auto& a = d->maps[0].actions;
    // An action with no type is a button, and a button needs no control type of its own.
    EXPECT_EQ(a[0].type, InputActionType::Button);
    EXPECT_EQ(a[0].controlType, InputControlType::Button);
    EXPECT_FALSE(a[0].initialStateCheck);
    EXPECT_EQ(a[1].controlType, InputControlType::Vector2);
    // Value actions check their initial state unless told otherwise. Their type and control type
    // were written with capitals here, which is accepted.
    EXPECT_TRUE(a[1].initialStateCheck);
    // Pass-through actions leave the check off by default, like buttons.
    EXPECT_FALSE(a[2].initialStateCheck);
    // An explicit false wins over the default of true for a value action.
    EXPECT_FALSE(a[3].initialStateCheck);
}

}  // namespace
