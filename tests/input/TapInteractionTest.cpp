// "Tap": started at the press, performed on a release within the tap time, canceled once held
// longer; the late release does nothing.
#include "InputTestSupport.h"

using namespace Engine;
using namespace Testing;

namespace {

constexpr std::string_view Taps = R"json({"name": "Taps", "maps": [{"name": "M",
  "actions": [{"name": "Click", "type": "button"}, {"name": "Slow", "type": "button", "interactions": "Tap(duration=0.5)"}],
  "bindings": [
    {"action": "Click", "path": "<Mouse>/leftButton", "interactions": "Tap"},
    {"action": "Click", "path": "<Touchscreen>/touch0/press"},
    {"action": "Slow", "path": "<Keyboard>/t"}
  ]}]})json";

class TapInteractionTest : public InputFixture {
protected:
    void SetUp() override {
        _set = Make(Taps);
        _rec.WatchAll(*_set);
    }
    // Holds the left button for `frames` updates of 0.05 s and releases it.
    void Click(int frames) {
        _input.GetMouse().Press(MouseButton::Left);
        Frame(0.05);
        for (int i = 1; i < frames; ++i) Frame(0.05);
        _input.GetMouse().Release(MouseButton::Left);
        Frame(0.05);
    }
    std::unique_ptr<InputActionAsset> _set;
};

TEST_F(TapInteractionTest, AShortPressIsPerformedOnRelease) {
    Click(3);  // released 0.15 s after the press
    EXPECT_EQ(_rec.Take(), (std::vector<std::string>{"Click:started(1)", "Click:performed(1)"}));
    EXPECT_EQ(_set->FindAction("Click")->Phase(), InputActionPhase::Waiting);
    EXPECT_NEAR(_rec.contexts.back().Duration(), 0.15, 1e-9);
}

TEST_F(TapInteractionTest, HoldingPastTheTapTimeCancelsAtTheTimeout) {
    _input.GetMouse().Press(MouseButton::Left);
    Frame(0.05);
    for (int i = 0; i < 3; ++i) Frame(0.05);  // 0.15 s held
    EXPECT_EQ(_rec.Take(), (std::vector<std::string>{"Click:started(1)"}));
    Frame(0.1);  // 0.25 s: too long, canceled while still held
    EXPECT_EQ(_rec.Take(), (std::vector<std::string>{"Click:canceled(0)"}));
    EXPECT_TRUE(_set->FindAction("Click")->IsPressed());
    _input.GetMouse().Release(MouseButton::Left);
    Frame(0.05);
    EXPECT_TRUE(_rec.lines.empty());
    Click(1);  // the next press taps again
    EXPECT_EQ(_rec.Take(), (std::vector<std::string>{"Click:started(1)", "Click:performed(1)"}));
}

TEST_F(TapInteractionTest, ATapWithinOneFrameAndACustomDurationFromTheAction) {
    _input.GetMouse().Press(MouseButton::Left);
    _input.GetMouse().Release(MouseButton::Left);
    Frame();
    EXPECT_EQ(_rec.Take(), (std::vector<std::string>{"Click:started(1)", "Click:performed(1)"}));
    // "Slow" takes Tap(duration=0.5) from the action for its binding.
    _input.GetKeyboard().Press(Key::T);
    Frame(0.05);
    Frame(0.4);
    _input.GetKeyboard().Release(Key::T);
    Frame(0.01);
    EXPECT_EQ(_rec.Take(), (std::vector<std::string>{"Slow:started(1)", "Slow:performed(1)"}));
}

TEST_F(TapInteractionTest, TheTapOwnsTheActionUntilItEnds) {
    // The mouse tap starts first; a finger press meanwhile does not restart the action.
    _input.GetMouse().Press(MouseButton::Left);
    Frame(0.05);
    _input.GetTouchscreen().QueueTouch(1, TouchPhase::Began, {10, 10});
    Frame(0.05);
    _input.GetMouse().Release(MouseButton::Left);
    Frame(0.05);
    EXPECT_EQ(_rec.Take(), (std::vector<std::string>{"Click:started(1)", "Click:performed(1)"}));
    _input.GetTouchscreen().QueueTouch(1, TouchPhase::Ended, {10, 10});
    Frame(0.05);
    EXPECT_TRUE(_rec.lines.empty());
    // With nothing else in progress the finger drives it as a plain button.
    _input.GetTouchscreen().QueueTouch(2, TouchPhase::Began, {10, 10});
    Frame(0.05);
    EXPECT_EQ(_rec.Take(), (std::vector<std::string>{"Click:started(1)", "Click:performed(1)"}));
}

}  // namespace
