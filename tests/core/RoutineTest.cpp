/*
 * Exercises a component's coroutine routines and delayed calls: when each kind of wait resumes,
 * and what ends a routine early. A small test component holds coroutines that append text to its
 * public log; the tests start them, step the world's clock by hand and compare the log with the
 * expected order. Tests also read the world's count of live routines, which has to be back at zero
 * after completion, stopping, deactivation or destruction. The log texts are quoted word for word
 * in the tests, so the two must change together.
 */
#include <string>
#include <vector>

#include "support/TestWorld.h"

using namespace Engine;

namespace {

class Runner : public Behaviour {
public:
    std::vector<std::string> log;
    bool flag = false;

    Routine Waits() {
        log.push_back("start");
        co_await Wait(0.5f);
        // Hundredths of a second, rounded by adding 0.5 before the cast cuts the fraction: a clock
        // at 0.5 s gives 50.5 and logs 50.
        log.push_back("after 0.5s at " +
                      std::to_string(static_cast<int>(GetWorld().GetClock().GetTime() * 100 + 0.5f)));
        co_await NextFrame();
        log.push_back("next frame " + std::to_string(GetWorld().GetClock().FrameCount()));
        co_await NextFixedStep();
        log.push_back(std::string("fixed step ") + (GetWorld().GetClock().InFixedTimeStep() ? "inside" : "outside"));
        co_await WaitUntil([this] { return flag; });
        log.push_back("until");
        // The flag is still true here, because the test raised it to end the previous wait, so the
        // routine holds until the test clears it.
        co_await WaitWhile([this] { return flag; });
        log.push_back("while");
        co_await EndOfFrame();
        log.push_back("end of frame");
    }

    Routine Realtime() {
        co_await WaitRealtime(0.5f);
        log.push_back("real");
    }

    Routine Child(int n) {
        log.push_back("child " + std::to_string(n));
        co_await Wait(0.1f);
        log.push_back("child done " + std::to_string(n));
    }

    Routine Parent() {
        log.push_back("parent");
        co_await Child(1);
        co_await Child(2);
        log.push_back("parent done");
    }

    Routine Forever() {
        // The loop below has no exit, so this destructor runs only when the suspended coroutine
        // frame is destroyed. That makes "cleaned up" the proof of release. It writes through a
        // pointer to the component's log, so the frame has to go while the component still exists.
        struct Guard {
            std::vector<std::string>* log;
            ~Guard() { log->push_back("cleaned up"); }
        } guard{&log};
        for (;;) co_await NextFrame();
    }

    Routine StopsItself() {
        log.push_back("before");
        // The call comes from inside the routine it stops, so the frame must stay valid until the
        // next suspension. The routine then stays suspended there, and "never" is not logged.
        StopAllRoutines();
        co_await NextFrame();
        log.push_back("never");
    }
};

class Routines : public Testing::TestWorld {
protected:
    Runner* Make() { return GetWorld().CreateObject("R")->AddComponent<Runner>(); }
};

}  // namespace

TEST_F(Routines, EachWaitResumesAtItsPointInTheFrame) {
    Runner* r = Make();
    r->StartRoutine(r->Waits());
    EXPECT_EQ(r->log, (std::vector<std::string>{"start"})) << "a routine runs up to its first wait at once";
    Step(31, 1.0f / 64);  // exact binary frame times: 31 frames are 0.484 s
    EXPECT_EQ(r->log.size(), 1u);
    // The 32nd frame brings the clock to exactly 32/64 = 0.5 s, so the wait ends here and not one
    // frame later through rounding.
    Step(1, 1.0f / 64);
    ASSERT_EQ(r->log.size(), 2u);
    EXPECT_EQ(r->log[1], "after 0.5s at 50");
    const int64_t frame = GetWorld().GetClock().FrameCount();
    Step();
    EXPECT_EQ(r->log[2], "next frame " + std::to_string(frame + 1));
    // Which of these three frames holds the fixed step is left open; only the place of resumption
    // is checked.
    Step(3);
    EXPECT_EQ(r->log[3], "fixed step inside");
    Step(5);
    EXPECT_EQ(r->log.size(), 4u) << "WaitUntil holds while false";
    r->flag = true;
    Step();
    EXPECT_EQ(r->log[4], "until");
    Step(3);
    EXPECT_EQ(r->log.size(), 5u) << "WaitWhile holds while true";
    r->flag = false;
    Step();
    ASSERT_EQ(r->log.size(), 7u) << "the while wait and the end-of-frame wait both end in this frame";
    EXPECT_EQ(r->log[6], "end of frame");
    EXPECT_EQ(_world->Routines().Count(), 0);
}

TEST_F(Routines, ScaledWaitsFreezeAtTimeScaleZeroRealTimeWaitsDoNot) {
    Runner* r = Make();
    r->StartRoutine(r->Realtime());
    r->StartRoutine(r->Child(0));
    GetWorld().GetClock().SetTimeScale(0);
    RunFor(0.0f);
    // 40 frames of 0.02 s make 0.8 s of real time, enough for the 0.5 s real-time wait. The scaled
    // clock stands still, so the 0.1 s wait of the child does not end and "child done 0" is
    // missing.
    _world->StepFrames(40, 0.02f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"child 0", "real"}));
}

TEST_F(Routines, NestedRoutinesRunInOrder) {
    Runner* r = Make();
    r->StartRoutine(r->Parent());
    RunFor(1.0f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent", "child 1", "child done 1", "child 2", "child done 2",
                                                "parent done"}));
}

TEST_F(Routines, StopByHandleDeactivationAndDestroyReleaseTheFrame) {
    Runner* r = Make();
    RoutineHandle h = r->StartRoutine(r->Forever());
    Step(3);
    r->StopRoutine(h);
    // No step lies between the stop and this check: stopping by handle destroys the frame at once.
    EXPECT_EQ(r->log, (std::vector<std::string>{"cleaned up"}));

    r->log.clear();
    r->StartRoutine(r->Forever());
    r->StartRoutine(r->Parent());
    r->GetGameObject()->SetActive(false);
    EXPECT_EQ(_world->Routines().Count(), 0) << "deactivation stops every routine of the object";
    // Parent is suspended inside its first child when the object goes inactive, so neither "child
    // done 1" nor "child 2" appears.
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent", "child 1", "cleaned up"}));

    r->GetGameObject()->SetActive(true);
    r->StartRoutine(r->Forever());
    Destroy(r->GetGameObject());
    // Destruction waits for the end of the frame. Afterwards the component pointer is stale, so
    // only the world's count is read.
    Step();
    EXPECT_EQ(_world->Routines().Count(), 0);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
    Runner* r = Make();
    r->GetGameObject()->SetActive(false);
    EXPECT_FALSE(r->StartRoutine(r->Forever()));
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "inactive"));
}

TEST_F(Routines, ARoutineCanStopItselfWhileRunning) {
    Runner* r = Make();
    r->StartRoutine(r->StopsItself());
    Step(3);
    EXPECT_EQ(r->log, (std::vector<std::string>{"before"}));
    EXPECT_EQ(_world->Routines().Count(), 0);
}

TEST_F(Routines, InvokeRunsAfterTheDelayAndCancelStopsIt) {
    Runner* r = Make();
    int calls = 0;
    r->Invoke([&] { ++calls; }, 0.25f);
    // Adding 1 in one call and 100 in the other makes 101 the proof that each ran exactly once.
    // The checks at 0.2 s and 0.3 s bracket the 0.25 s delay.
    r->Invoke([&] { calls += 100; }, 0.25f);
    RunFor(0.2f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(r->IsInvoking());
    RunFor(0.1f);
    EXPECT_EQ(calls, 101);
    EXPECT_FALSE(r->IsInvoking());

    r->Invoke([&] { ++calls; }, 0.1f);
    r->CancelInvoke();
    RunFor(0.5f);
    EXPECT_EQ(calls, 101);

    r->Invoke([&] { ++calls; }, 0.1f);
    r->GetGameObject()->SetActive(false);
    r->GetGameObject()->SetActive(true);
    RunFor(0.5f);
    EXPECT_EQ(calls, 101) << "deactivation cancels delayed calls like routines";
}
