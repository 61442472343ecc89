// Touch slots, phases, start times and the "new data this frame" flag a tap detector uses.
#include "InputTestSupport.h"

using namespace Engine;
using namespace Testing;

namespace {

class TouchscreenTest : public InputFixture {
protected:
    Touchscreen& screen() { return input.touchscreen(); }
    std::string Listed() {
        std::string s;
        for (const Touch& t : screen().Touches())
            s += fmt::format("{}{}@{}:{} ", t.slot, ToString(t.phase), t.touchId, t.position.x);
        return s;
    }
};

TEST_F(TouchscreenTest, PhasesFollowTheFingerAndAnEndedTouchStaysListedForOneFrame) {
    Frame(1.0);
    screen().QueueTouch(42, TouchPhase::Began, {10, 20});
    Frame();
    EXPECT_EQ(Listed(), "0Began@42:10 ");
    EXPECT_DOUBLE_EQ(screen().Slot(0).startTime, now);
    EXPECT_TRUE(screen().WasUpdatedThisFrame());
    Frame();
    EXPECT_EQ(Listed(), "0Stationary@42:10 ");
    EXPECT_FALSE(screen().WasUpdatedThisFrame());
    screen().QueueTouch(42, TouchPhase::Moved, {15, 20});
    screen().QueueTouch(42, TouchPhase::Moved, {18, 21});
    Frame();
    EXPECT_EQ(Listed(), "0Moved@42:18 ");
    EXPECT_EQ(screen().Slot(0).delta, glm::vec2(8, 1));
    EXPECT_EQ(screen().Slot(0).startPosition, glm::vec2(10, 20));
    screen().QueueTouch(42, TouchPhase::Ended, {18, 21});
    Frame();
    EXPECT_EQ(Listed(), "0Ended@42:18 ");
    EXPECT_FALSE(screen().Slot(0).isInProgress());
    Frame();
    EXPECT_EQ(Listed(), "");
}

TEST_F(TouchscreenTest, FingersTakeTheFirstFreeSlot) {
    screen().QueueTouch(1, TouchPhase::Began, {1, 0});
    screen().QueueTouch(2, TouchPhase::Began, {2, 0});
    Frame();
    // Slot 0 is still listed as ended in this frame, so a finger landing now takes slot 2 ...
    screen().QueueTouch(1, TouchPhase::Ended, {1, 0});
    screen().QueueTouch(3, TouchPhase::Began, {3, 0});
    Frame();
    EXPECT_EQ(Listed(), "0Ended@1:1 1Stationary@2:2 2Began@3:3 ");
    // ... and once it is free, the next one takes slot 0.
    screen().QueueTouch(4, TouchPhase::Began, {4, 0});
    Frame();
    EXPECT_EQ(Listed(), "0Began@4:4 1Stationary@2:2 2Stationary@3:3 ");
    EXPECT_EQ(screen().primaryTouch().touchId, 4);
}

TEST_F(TouchscreenTest, ADownAndUpWithinOneFrameIsSeenAsEnded) {
    Frame(2.0);
    screen().QueueTouch(5, TouchPhase::Began, {50, 60});
    screen().QueueTouch(5, TouchPhase::Ended, {52, 60});
    Frame();
    ASSERT_EQ(screen().Touches().size(), 1u);
    const Touch& t = screen().Touches()[0];
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_DOUBLE_EQ(t.startTime, now);
    EXPECT_EQ(t.position, glm::vec2(52, 60));
}

TEST_F(TouchscreenTest, StrayAndSurplusTouchesAreIgnored) {
    screen().QueueTouch(9, TouchPhase::Moved, {1, 1});  // never went down
    screen().QueueTouch(9, TouchPhase::Ended, {1, 1});
    Frame();
    EXPECT_EQ(Listed(), "");
    for (int id = 0; id < TouchControl::MaxTouches + 2; ++id) screen().QueueTouch(id, TouchPhase::Began, {0, 0});
    Frame();
    EXPECT_EQ(screen().Touches().size(), static_cast<size_t>(TouchControl::MaxTouches));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

}  // namespace
