// Two Worlds alive in one process, stepped alternately: nothing of one may leak into the other.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

using namespace Engine;

namespace {

// Counts its frames and draws a random number each frame, on a routine timed by its own clock.
class Ticker : public Behaviour {
public:
    int frames = 0;
    bool waited = false;
    std::vector<int> draws;
    void OnStart() override { StartRoutine(WaitThenMark()); }
    void OnUpdate() override {
        ++frames;
        draws.push_back(GetRandom().Range(0, 1000000));
    }
    Routine WaitThenMark() {
        co_await Wait(0.5f);
        waited = true;
    }
};

constexpr float Dt = 1.0f / 60.0f;

WorldOptions Seeded(uint64_t seed) {
    WorldOptions o;
    o.seed = seed;
    return o;
}

TEST(TwoWorlds, SteppedAlternatelyEachKeepsItsOwnClockRandomNumbersAndRoutines) {
    World a(Seeded(7));
    World b(Seeded(7));
    Ticker* inA = a.CreateObject("Ticker")->AddComponent<Ticker>();
    Ticker* inB = b.CreateObject("Ticker")->AddComponent<Ticker>();
    EXPECT_EQ(&inA->GetWorld(), &a);
    EXPECT_EQ(&inB->GetWorld(), &b);

    // A runs three frames for each of B's; the time scale of one does not touch the other.
    b.GetClock().SetTimeScale(0.5f);
    for (int i = 0; i < 30; ++i) {
        a.StepFrames(3, Dt);
        b.Step(Dt);
    }
    EXPECT_EQ(a.GetClock().FrameCount(), 90);
    EXPECT_EQ(b.GetClock().FrameCount(), 30);
    EXPECT_EQ(a.GetClock().TimeScale(), 1.0f);
    EXPECT_NEAR(a.GetClock().GetTime(), 1.5f, 1e-4f);
    EXPECT_NEAR(b.GetClock().GetTime(), 0.25f, 1e-4f);
    EXPECT_EQ(inA->frames, 90);
    EXPECT_EQ(inB->frames, 30);
    EXPECT_TRUE(inA->waited);
    EXPECT_FALSE(inB->waited) << "B's routine waits on B's clock, which is at 0.25 s";

    // Same seed, interleaved draws: each World still gets the whole sequence of its seed.
    ASSERT_EQ(inB->draws.size(), 30u);
    for (size_t i = 0; i < inB->draws.size(); ++i) EXPECT_EQ(inA->draws[i], inB->draws[i]) << i;
}

TEST(TwoWorlds, ObjectsQueriesAndDestroysStayInTheirWorld) {
    World a;
    World b;
    GameObject* wall = a.CreateObject("Wall");
    wall->AddComponent<BoxCollider>()->SetSize({4, 4, 0.5f});
    wall->GetTransform()->SetPosition({0, 0, 5});
    GameObject* other = b.CreateObject("Other");
    a.Step(Dt);
    b.Step(Dt);

    EXPECT_TRUE(Physics(a).Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    EXPECT_FALSE(Physics(b).Raycast({0, 0, 0}, {0, 0, 1}, 10.0f)) << "B's physics sees none of A's colliders";
    EXPECT_EQ(a.FindObjectOfType<BoxCollider>(), wall->GetComponent<BoxCollider>());
    EXPECT_EQ(b.FindObjectOfType<BoxCollider>(), nullptr);

    // A copy lives where its original does; a parent from another World is refused.
    GameObject* copy = Instantiate(*wall);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(&copy->GetWorld(), &a);
    LogCapture log;
    // Both are a caller's mistake: they fail an assertion, and a release build goes on without them.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(Instantiate(*wall, other->GetTransform()), nullptr), "lives in another World");
    EXPECT_NONFATAL_FAILURE(other->GetTransform()->SetParent(wall->GetTransform()), "lives in another World");
    EXPECT_EQ(other->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);

    // Destroy goes to the object's own World, at the end of that World's frame.
    Ref<GameObject> gone(copy);
    Destroy(copy);
    b.Step(Dt);
    EXPECT_TRUE(gone) << "B's frame does not remove A's objects";
    a.Step(Dt);
    EXPECT_FALSE(gone);
}

}  // namespace
