// Touch slots, phases, start times and the "new data this frame" flag a tap detector uses.
#include "InputTestSupport.h"

using namespace Engine;
using namespace Testing;

namespace {

// Queues raw touch events, advances frames and checks what the touchscreen then lists. Events
// queued between two Frame() calls are read after the second one, so the order of queueing and
// stepping decides which events share a frame. Listed() flattens the touches into one string of
// slot, phase, id and x, such as "0Began@42:10 ", so a single comparison covers count, order and
// content; y, delta and start time are checked separately.
class TouchscreenTest : public InputFixture {
protected:
    Touchscreen& GetScreen() { return _input.GetTouchscreen(); }
    std::string Listed() {
        std::string s;
        for (const Touch& t : GetScreen().Touches())
            s += fmt::format("{}{}@{}:{} ", t.slot, ToString(t.phase), t.touchId, t.position.x);
        return s;
    }
};

TEST_F(TouchscreenTest, PhasesFollowTheFingerAndAnEndedTouchStaysListedForOneFrame) {
    Frame(1.0);
    GetScreen().QueueTouch(42, TouchPhase::Began, {10, 20});
    Frame();
    EXPECT_EQ(Listed(), "0Began@42:10 ");
    EXPECT_DOUBLE_EQ(GetScreen().Slot(0).startTime, _now);
    EXPECT_TRUE(GetScreen().WasUpdatedThisFrame());
    Frame();
    EXPECT_EQ(Listed(), "0Stationary@42:10 ");
    EXPECT_FALSE(GetScreen().WasUpdatedThisFrame());
    GetScreen().QueueTouch(42, TouchPhase::Moved, {15, 20});
    GetScreen().QueueTouch(42, TouchPhase::Moved, {18, 21});
    Frame();
    EXPECT_EQ(Listed(), "0Moved@42:18 ");
    // The delta covers both queued moves, measured from the last frame's position: 18 - 10 = 8 and
    // 21 - 20 = 1. Counting the second move alone would give (3, 1).
    EXPECT_EQ(GetScreen().Slot(0).delta, glm::vec2(8, 1));
    EXPECT_EQ(GetScreen().Slot(0).startPosition, glm::vec2(10, 20));
    GetScreen().QueueTouch(42, TouchPhase::Ended, {18, 21});
    Frame();
    EXPECT_EQ(Listed(), "0Ended@42:18 ");
    EXPECT_FALSE(GetScreen().Slot(0).IsInProgress());
    Frame();
    EXPECT_EQ(Listed(), "");
}

TEST_F(TouchscreenTest, FingersTakeTheFirstFreeSlot) {
    GetScreen().QueueTouch(1, TouchPhase::Began, {1, 0});
    GetScreen().QueueTouch(2, TouchPhase::Began, {2, 0});
    Frame();
    // Slot 0 is still listed as ended in this frame, so a finger landing now takes slot 2 ...
    GetScreen().QueueTouch(1, TouchPhase::Ended, {1, 0});
    GetScreen().QueueTouch(3, TouchPhase::Began, {3, 0});
    Frame();
    EXPECT_EQ(Listed(), "0Ended@1:1 1Stationary@2:2 2Began@3:3 ");
    // ... and once it is free, the next one takes slot 0.
    GetScreen().QueueTouch(4, TouchPhase::Began, {4, 0});
    Frame();
    EXPECT_EQ(Listed(), "0Began@4:4 1Stationary@2:2 2Stationary@3:3 ");
    // Touches 2 and 3 have been down longer, yet the newcomer in slot 0 is the primary one.
    EXPECT_EQ(GetScreen().PrimaryTouch().touchId, 4);
}

TEST_F(TouchscreenTest, ADownAndUpWithinOneFrameIsSeenAsEnded) {
    Frame(2.0);
    GetScreen().QueueTouch(5, TouchPhase::Began, {50, 60});
    // Both events fall into one frame. The touch must still be listed once, with this frame as its
    // start and the later event's position, or a quick tap would be lost.
    GetScreen().QueueTouch(5, TouchPhase::Ended, {52, 60});
    Frame();
    ASSERT_EQ(GetScreen().Touches().size(), 1u);
    const Touch& t = GetScreen().Touches()[0];
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_DOUBLE_EQ(t.startTime, _now);
    EXPECT_EQ(t.position, glm::vec2(52, 60));
}

TEST_F(TouchscreenTest, StrayAndSurplusTouchesAreIgnored) {
    GetScreen().QueueTouch(9, TouchPhase::Moved, {1, 1});  // never went down
    GetScreen().QueueTouch(9, TouchPhase::Ended, {1, 1});
    Frame();
    EXPECT_EQ(Listed(), "");
    // Ids run from 0 to MaxTouches + 1, two more than there are slots. Both surplus fingers
    // together give one warning.
    for (int id = 0; id < TouchControl::MaxTouches + 2; ++id) GetScreen().QueueTouch(id, TouchPhase::Began, {0, 0});
    Frame();
    EXPECT_EQ(GetScreen().Touches().size(), static_cast<size_t>(TouchControl::MaxTouches));
    EXPECT_EQ(_log.Count(LogLevel::Warning), 1);
}

}  // namespace
