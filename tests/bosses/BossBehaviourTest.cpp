/*
 * Drives a released boss through its Patrol, Rage and Death states and checks its aim, movement
 * and throws, then an arena door on its own. The tests do not wait for the boss's own timers: they
 * shorten rageDelay or call ScanNow, then Step, so the change happens in a known frame. Several
 * expectations rest on the order of work within one patrol frame, where the rage timer comes
 * before the scan.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bosses/BossFixture.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "game/bosses/ArenaDoor.h"
#include "game/weapons/AIAimGun.h"
#include "game/weapons/Explosible.h"
#include "game/weapons/Projectile.h"

using namespace Engine;

namespace Testing {
namespace {

using BossBrain = BossWorld;

// Side is positive on the left and negative on the right, and the guns are chosen by that sign.
TEST_F(BossBrain, ThePointsSideIsLeftRightOrNeitherStraightAheadAndBehind) {
    BossBehaviour* boss = MakeBoss();
    ASSERT_NE(boss, nullptr);
    // The boss faces +Z at the origin: its left is -X.
    struct Case {
        glm::vec3 point;
        int sign;
    };
    for (const Case& c : {Case{{-3, 0, 2}, 1}, Case{{4, 1, -5}, -1}, Case{{0, 2, 9}, 0}, Case{{0, 0, -7}, 0}}) {
        const float side = boss->Side(c.point);
        // Reduces the value to 1, 0 or -1. Points straight ahead or behind must give exactly 0,
        // since even a tiny rounding error would count as a side.
        EXPECT_EQ((side > 0) - (side < 0), c.sign) << c.point.x << " " << c.point.z;
    }
}

TEST_F(BossBrain, TargetsAheadAndBehindAreTakenByNeitherGun) {
    BossBehaviour* boss = ReleasedBoss();
    ASSERT_NE(boss, nullptr);
    Target("Ahead", {0, 0, 8});
    Target("Behind", {0, 0, -6});
    Step();
    ScanNow(boss);
    Step();
    BossBehaviour::Patrol* patrol = boss->SPatrol();
    EXPECT_EQ(patrol->visibleTargetsNum, 2);  // listed, the boss's own body not among them
    EXPECT_FALSE(patrol->leftTarget);
    // Side is 0 for both targets, so they are seen and listed but belong to neither gun.
    EXPECT_FALSE(patrol->rightTarget);
    EXPECT_FALSE(boss->GunLeft()->HasTarget());
    EXPECT_FALSE(boss->GunRight()->HasTarget());
}

TEST_F(BossBrain, TheFirstNonStunnedTargetOnASideIsAimedAtAndWithoutARightOneBecomesTheDestination) {
    BossBehaviour* boss = ReleasedBoss();
    ASSERT_NE(boss, nullptr);
    // Stunned and on the left, so it is listed by the scan but must be passed over when the gun
    // picks.
    Target("Stunned", {-4, 0, 2}, true);
    Health* first = Target("First", {-6, 0, 3});  // both on the left
    Target("Second", {-5, 0, -4});
    Step();
    ScanNow(boss);
    Step();
    BossBehaviour::Patrol* patrol = boss->SPatrol();
    ASSERT_EQ(patrol->visibleTargetsNum, 3);
    // The scan lists in the physics' order; the first one listed that is not stunned is aimed at.
    Health* firstListed = nullptr;
    for (int i = 0; i < patrol->visibleTargetsNum && !firstListed; ++i)
        if (!patrol->visibleTargets[static_cast<size_t>(i)]->isStunned)
            firstListed = patrol->visibleTargets[static_cast<size_t>(i)].Get();
    // The expected target is whichever the scan listed first, so the test does not depend on the
    // order in which the physics reports bodies.
    first = firstListed;
    EXPECT_EQ(patrol->leftTarget.Get(), first);
    EXPECT_FALSE(patrol->rightTarget);
    EXPECT_EQ(boss->GunLeft()->Target(), first->Center());
    EXPECT_FALSE(boss->GunRight()->HasTarget());
    // The right target is preferred as the place to walk to. With none there, the boss walks
    // towards the left one.
    const glm::vec3 destination = boss->Agent()->Destination();
    EXPECT_NEAR(glm::distance(destination, first->Center()->Position()), 0.0f, 1e-4f);

    // A target on the right takes the destination; the left gun still aims at the left one.
    Health* right = Target("Right", {5, 0, 1});
    Step();
    boss->GunLeft()->ClearTargetStart();
    RunFor(0.5f);
    ScanNow(boss);
    Step();
    EXPECT_EQ(patrol->rightTarget.Get(), right);
    ASSERT_TRUE(patrol->leftTarget);
    EXPECT_FALSE(patrol->leftTarget->isStunned);
    EXPECT_NEAR(glm::distance(boss->Agent()->Destination(), right->Center()->Position()), 0.0f, 1e-4f);
}

TEST_F(BossBrain, ARageWithNoTargetNearReturnsToPatrolAtOnceWithANewDelayAndThrowsNothing) {
    BossBehaviour* boss = ReleasedBoss();
    ASSERT_NE(boss, nullptr);
    BossBehaviour::Patrol* patrol = boss->SPatrol();
    // Shorter than one frame, so the rage is due in the next Step.
    patrol->rageDelay = 1e-4f;
    Step();
    EXPECT_TRUE(boss->GetStateMachine().IsIn<BossBehaviour::Patrol>());
    // The slack covers frame time already taken from the newly drawn delay.
    EXPECT_GE(patrol->rageDelay, BossBehaviour::MinRageDelay - 0.1f);
    EXPECT_LE(patrol->rageDelay, BossBehaviour::MaxRageDelay);
    // Entered afresh, and the rest of that patrol frame ran on.
    EXPECT_NEAR(patrol->scanDelay, BossBehaviour::ScanInterval - Dt, 1e-5f);
    // Time for a salvo to show itself, had one been started by the rage that was broken off.
    RunFor(4.0f);
    EXPECT_EQ(boss->ThrownCount(), 0);
}

TEST_F(BossBrain, ARageThrowsTheDefaultTenProjectilesAtFiveToTenUnitsPerSecond) {
    BossBehaviour* boss = ReleasedBoss();
    ASSERT_NE(boss, nullptr);
    BossBehaviour::Rage* rage = boss->SRage();
    EXPECT_EQ(rage->ProjectilesCount(), 10);
    EXPECT_EQ(rage->ThrowForce(), glm::vec2(5, 10));
    // The offsets 3 and 4 put the target 5 units away, near enough for the rage to go on.
    Target("Near", {3, 0, 4});
    Step();
    boss->SPatrol()->rageDelay = 1e-4f;
    Step();
    ASSERT_TRUE(boss->GetStateMachine().IsIn<BossBehaviour::Rage>());
    EXPECT_FLOAT_EQ(boss->Agent()->MaxSpeed(), 0.0f);

    // Each throw is seen in the frame it happens, before gravity has bent its speed.
    std::vector<float> speeds;
    // Starts with the bomb template, found although it is inactive, so that it is not counted as a
    // throw.
    std::vector<const Projectile*> seen{GetWorld().Find("BossRoot")->GetComponentInChildren<Projectile>(true)};
    for (int frame = 0; frame < 4 * 60; ++frame) {
        Step();
        // The scene is searched after each frame because a projectile appears at its throw. Those
        // already seen are skipped, so each speed is measured once, at its start.
        for (Projectile* p : GetWorld().FindObjectsOfType<Projectile>()) {
            if (std::find(seen.begin(), seen.end(), p) != seen.end()) continue;
            seen.push_back(p);
            speeds.push_back(glm::length(p->Body()->Velocity()));
            EXPECT_FALSE(p->Body()->IsKinematic());
            EXPECT_TRUE(p->GetExplosible()->FuseLit());
        }
    }
    EXPECT_EQ(boss->ThrownCount(), 10);
    ASSERT_EQ(speeds.size(), 10u);
    for (float s : speeds) {  // a little slack for the one physics step a throw may see
        EXPECT_GE(s, 5.0f - 0.2f);
        EXPECT_LE(s, 10.0f + 0.2f);
    }
    // The template in the scene stays hidden.
    EXPECT_FALSE(GetWorld().Find("BossRoot")->GetTransform()->Find("Bomb")->GetGameObject()->ActiveSelf());
}

TEST_F(BossBrain, APatrolFrameWhoseRageRunsOutStillScansAndSetsTheWalkSpeedBack) {
    BossBehaviour* boss = ReleasedBoss();
    ASSERT_NE(boss, nullptr);
    Target("Near", {-3, 0, 2});
    Step();
    BossBehaviour::Patrol* patrol = boss->SPatrol();
    patrol->rageDelay = 1e-4f;
    // Makes the scan due in the same frame in which the rage delay runs out.
    ScanNow(boss);
    Step();
    // The rage stopped the boss and began; the same frame's scan found the target.
    EXPECT_TRUE(boss->GetStateMachine().IsIn<BossBehaviour::Rage>());
    // Entering the rage sets the speed to 0, and the scan later in that frame sets it back. A boss
    // that rages on a scan frame therefore keeps walking, unlike the one in the throwing test.
    EXPECT_FLOAT_EQ(boss->Agent()->MaxSpeed(), boss->WalkSpeed());
    EXPECT_EQ(patrol->visibleTargetsNum, 1);
    EXPECT_TRUE(boss->GunLeft()->HasTarget());
}

// The listeners get the health after the hit, not clamped: 1000 - 300 = 700, then 700 - 800 =
// -100. The deadly hit is reported once, like the others.
TEST_F(BossBrain, EveryHitAndTheDeathTellTheHealthAfterItAndTheDeathStateStops) {
    BossBehaviour* boss = ReleasedBoss();
    ASSERT_NE(boss, nullptr);
    std::vector<std::pair<int, int>> told;
    BossBehaviour::OnDamaged(GetWorld()).Add([&](int hp, int total) { told.push_back({hp, total}); });
    boss->GetHealth()->ApplyDamage(300);
    boss->GetHealth()->ApplyDamage(800);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], std::make_pair(700, 1000));
    EXPECT_EQ(told[1], std::make_pair(-100, 1000));
    EXPECT_TRUE(boss->GetStateMachine().IsIn<BossBehaviour::Death>());
    EXPECT_FLOAT_EQ(boss->Agent()->MaxSpeed(), 0.0f);
    RunFor(1.0f);
    EXPECT_TRUE(boss->GetStateMachine().IsIn<BossBehaviour::Death>());
}

TEST_F(BossBrain, ABossKilledDuringItsRageStaysDeadWhenTheRageWouldHaveEnded) {
    BossBehaviour* boss = ReleasedBoss();
    ASSERT_NE(boss, nullptr);
    Target("Near", {3, 0, 4});
    Step();
    boss->SPatrol()->rageDelay = 1e-4f;
    Step();
    ASSERT_TRUE(boss->GetStateMachine().IsIn<BossBehaviour::Rage>());
    // Part of the way into the rage, so both the salvo and the return to Patrol are still pending
    // when the boss is killed.
    RunFor(1.5f);
    boss->GetHealth()->Kill();
    RunFor(3.0f);  // past the rage's end; the salvo that had begun is still thrown
    EXPECT_TRUE(boss->GetStateMachine().IsIn<BossBehaviour::Death>());
    // The pending end of the rage must do nothing once the boss is dead, or it would bring it back
    // to Patrol.
    EXPECT_FALSE(_log.Contains("Exit rage"));
    EXPECT_EQ(boss->ThrownCount(), 10);
}

// The offset is relative to where the door stands: from x = 2 an offset of -3 opens it to x = -1.
// It is checked halfway through the one-second slide and just after it, and closing must return it
// to 2.
TEST_F(BossBrain, AnArenaDoorSlidesOpenByItsOffsetAndBack) {
    const Json j = Json::parse(R"({"name": "Door", "position": [2, 1, 0], "components": [
        {"type": "ArenaDoor", "_openOffset": [-3, 0, 0], "_seconds": 1}]})");
    GameObject* go = Build(j, "door");
    auto* door = go->GetComponent<ArenaDoor>();
    door->Open();
    RunFor(0.5f);
    EXPECT_GT(go->GetTransform()->Position().x, -1.0f);
    EXPECT_LT(go->GetTransform()->Position().x, 2.0f);
    RunFor(0.6f);
    EXPECT_NEAR(go->GetTransform()->Position().x, -1.0f, 1e-4f);
    EXPECT_TRUE(door->IsOpen());
    door->Close();
    RunFor(1.1f);
    EXPECT_NEAR(go->GetTransform()->Position().x, 2.0f, 1e-4f);
}

}  // namespace
}  // namespace Testing
