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
        set = Make(Taps);
        rec.WatchAll(*set);
    }
    // Holds the left button for `frames` updates of 0.05 s and releases it.
    void Click(int frames) {
        input.mouse().Press(MouseButton::Left);
        Frame(0.05);
        for (int i = 1; i < frames; ++i) Frame(0.05);
        input.mouse().Release(MouseButton::Left);
        Frame(0.05);
    }
    std::unique_ptr<InputActionAsset> set;
};

TEST_F(TapInteractionTest, AShortPressIsPerformedOnRelease) {
    Click(3);  // released 0.15 s after the press
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"Click:started(1)", "Click:performed(1)"}));
    EXPECT_EQ(set->FindAction("Click")->phase(), InputActionPhase::Waiting);
    EXPECT_NEAR(rec.contexts.back().duration(), 0.15, 1e-9);
}

TEST_F(TapInteractionTest, HoldingPastTheTapTimeCancelsAtTheTimeout) {
    input.mouse().Press(MouseButton::Left);
    Frame(0.05);
    for (int i = 0; i < 3; ++i) Frame(0.05);  // 0.15 s held
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"Click:started(1)"}));
    Frame(0.1);  // 0.25 s: too long, canceled while still held
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"Click:canceled(0)"}));
    EXPECT_TRUE(set->FindAction("Click")->IsPressed());
    input.mouse().Release(MouseButton::Left);
    Frame(0.05);
    EXPECT_TRUE(rec.lines.empty());
    Click(1);  // the next press taps again
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"Click:started(1)", "Click:performed(1)"}));
}

TEST_F(TapInteractionTest, ATapWithinOneFrameAndACustomDurationFromTheAction) {
    input.mouse().Press(MouseButton::Left);
    input.mouse().Release(MouseButton::Left);
    Frame();
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"Click:started(1)", "Click:performed(1)"}));
    // "Slow" takes Tap(duration=0.5) from the action for its binding.
    input.keyboard().Press(Key::T);
    Frame(0.05);
    Frame(0.4);
    input.keyboard().Release(Key::T);
    Frame(0.01);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"Slow:started(1)", "Slow:performed(1)"}));
}

TEST_F(TapInteractionTest, TheTapOwnsTheActionUntilItEnds) {
    // The mouse tap starts first; a finger press meanwhile does not restart the action.
    input.mouse().Press(MouseButton::Left);
    Frame(0.05);
    input.touchscreen().QueueTouch(1, TouchPhase::Began, {10, 10});
    Frame(0.05);
    input.mouse().Release(MouseButton::Left);
    Frame(0.05);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"Click:started(1)", "Click:performed(1)"}));
    input.touchscreen().QueueTouch(1, TouchPhase::Ended, {10, 10});
    Frame(0.05);
    EXPECT_TRUE(rec.lines.empty());
    // With nothing else in progress the finger drives it as a plain button.
    input.touchscreen().QueueTouch(2, TouchPhase::Began, {10, 10});
    Frame(0.05);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"Click:started(1)", "Click:performed(1)"}));
}

}  // namespace
