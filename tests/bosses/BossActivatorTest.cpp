/*
 * Follows a boss through its life in the arena: spawn, caged countdown, release, death and
 * respawn, with the UI that shows it. The fixture builds the scene from JSON and stores the time
 * of each event the activator sends, while Watch steps the world and notes when each feedback
 * marker comes on. The tests then compare those times with each other, so MakeArena has to run
 * before Watch or Played.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bosses/BossFixture.h"
#include "engine/services/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/bosses/BossUI.h"

using namespace Engine;

namespace Testing {
namespace {

// The arena with the shipped heavy boss: the activator, its spawn point, one way point, and
// feedback players that each switch a marker on, so the test sees the frame each one played in.
// The boss UI listens beside it, in the language whose countdown line the game design gives.
class Arena : public BossWorld {
protected:
    void SetUp() override {
        BossWorld::SetUp();
        // Localization is shared by the whole process, so it is cleared before and after each test
        // to keep this small table from reaching others.
        Localization::ResetForTests();
        ASSERT_TRUE(Localization::ReadTable(
            R"({"bosses_countdown": {"en": "Boss in {0}", "zh-Hans": "战斗倒计时：{0}"}})", "bosses test"));
        Localization::SetCurrentLanguage("zh-Hans");
    }
    void TearDown() override {
        BossWorld::TearDown();
        Localization::ResetForTests();
    }

    // Makes a child object whose feedback switches on its own inactive "Mark" child. No feedback
    // here switches a mark off again, so an active mark means "has played at least once".
    static Json Marked(const char* name) {
        return {{"name", name},
                {"components",
                 Json::array({{{"type", "FeedbackPlayer"},
                               {"_feedbacks", Json::array({{{"Type", "SetActive"},
                                                            {"Target", {{"ref", std::string(name) + "/Mark"}}},
                                                            {"Active", true}}})}}})},
                {"children", Json::array({{{"name", "Mark"}, {"active", false}}})}};
    }

    BossActivator* MakeArena(int delaySeconds = 30) {
        // Both bars start at 0.2, so a refill to 1 at the spawn can be told from a bar that was
        // full from the beginning.
        const Json ui = Json::parse(R"({"name": "BossUI", "components": [
            {"type": "BossUI", "_healthFill": {"ref": "Fill"}, "_healthSubFill": {"ref": "SubFill"},
             "_timerField": {"ref": "Timer"}}],
          "children": [{"name": "Fill", "components": [{"type": "Image", "fillAmount": 0.2}]},
                       {"name": "SubFill", "components": [{"type": "Image", "fillAmount": 0.2}]},
                       {"name": "Timer", "components": [{"type": "Text"}]}]})");
        _ui = Build(ui)->GetComponent<BossUI>();
        const Json arena = {
            {"name", "Arena"},
            {"components",
             Json::array({{{"type", "BossActivator"},
                           {"_delaySeconds", delaySeconds},
                           {"_spawnPoint", {{"ref", "Spawn"}}},
                           {"_wayTargets", Json::array({{{"ref", "Way"}}})},
                           {"_availableBosses", Json::array({{{"template", "templates/bosses/boss_heavy.json"}}})},
                           {"_warningPlayer", {{"ref", "Warning"}}},
                           {"_doorsOpenPlayer", {{"ref", "Open"}}},
                           {"_doorsClosePlayer", {{"ref", "Close"}}}}})},
            {"children", Json::array({{{"name", "Spawn"}, {"position", {5, 0, 5}}},
                                      {{"name", "Way"}, {"position", {20, 0, 0}}},
                                      Marked("Warning"),
                                      Marked("Open"),
                                      Marked("Close")})}};
        GameObject* go = Build(arena, "arena fixture");
        // Listening after Build is early enough, because the first boss spawns in the first Step.
        // The handlers store the world clock, the same one Watch reads, so their times can be
        // compared directly.
        BossActivator::OnTimerUpdated(GetWorld()).Add([this](int s) { _events.push_back({s, Now()}); });
        BossActivator::OnBossSpawned(GetWorld()).Add([this] { _spawnedAt.push_back(Now()); });
        BossActivator::OnBossReleased(GetWorld()).Add([this] { _releasedAt.push_back(Now()); });
        BossActivator::OnBossDeath(GetWorld()).Add([this] { ++_deaths; });
        // Null when the arena could not be built, which the tests that use the activator check
        // before going on.
        return go ? go->GetComponent<BossActivator>() : nullptr;
    }

    double Now() const { return GetWorld().GetClock().GetTime(); }

    bool Played(const char* name) const {
        return GetWorld()
            .Find("Arena")
            ->GetTransform()
            ->Find(std::string(name) + "/Mark")
            ->GetGameObject()
            ->ActiveSelf();
    }

    // Steps frame by frame until `seconds` have passed, noting when each marker came on.
    void Watch(float seconds) {
        // The time is read after each Step, so a marker gets the time of the frame that switched
        // it on. The small margin in the loop condition keeps rounding in the summed frame times
        // from adding one more frame.
        const double end = Now() + seconds;
        while (Now() < end - 1e-6) {
            Step();
            // A negative time means "not seen yet", so the first sighting is kept and later frames
            // do not overwrite it.
            for (auto& [name, at] : _playedAt)
                if (at < 0 && Played(name)) at = Now();
        }
    }

    struct TimerEvent {
        int seconds;
        double at;
    };
    BossUI* _ui = nullptr;
    std::vector<TimerEvent> _events;
    std::vector<double> _spawnedAt, _releasedAt;
    std::vector<std::pair<const char*, double>> _playedAt{{"Warning", -1}, {"Open", -1}, {"Close", -1}};
    int _deaths = 0;
};

// Gives -1 for a marker that has not come on during a Watch, and also for an unknown name.
double PlayedAt(const std::vector<std::pair<const char*, double>>& played, const char* name) {
    for (const auto& [n, at] : played)
        if (std::string(n) == name) return at;
    return -1;
}

// The first event comes a second after the spawn and already says 29. Thirty events lead down to
// 0, and one more second passes before the release sends 0 again, hence 31 events and 31 seconds
// for a delay of 30.
TEST_F(Arena, ThirtySecondsCountDownTwentyNineToZeroThenZeroAgainAtTheReleaseThirtyOneSecondsAfterTheSpawn) {
    BossActivator* activator = MakeArena();
    ASSERT_NE(activator, nullptr);
    Watch(1.1f);
    ASSERT_EQ(_spawnedAt.size(), 1u);
    BossBehaviour* boss = activator->CurrentBoss();
    ASSERT_NE(boss, nullptr);
    // The caged boss exists as an object but its behaviour is disabled until the release.
    EXPECT_FALSE(boss->Enabled());
    ASSERT_EQ(boss->possibleTargets.size(), 1u);
    EXPECT_NEAR(boss->GetTransform()->Position().x, 5.0f, 1e-3f);
    ASSERT_EQ(_events.size(), 1u);
    EXPECT_EQ(_events[0].seconds, 29);
    Text* timer = GetWorld().Find("BossUI")->GetTransform()->Find("Timer")->GetGameObject()->GetComponent<Text>();
    EXPECT_TRUE(timer->GetGameObject()->ActiveSelf());
    EXPECT_EQ(timer->text, "战斗倒计时：00:29");

    // Together with the 1.1 seconds before, this ends about 32 seconds after the spawn, just past
    // the release.
    Watch(31.0f);
    ASSERT_EQ(_events.size(), 31u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(_events[static_cast<size_t>(i)].seconds, 29 - i);
    EXPECT_EQ(_events[30].seconds, 0);
    const double spawn = _spawnedAt[0];
    // Entry 25 carries 29 - 25 = 4. The marker time must equal the event time, so the warning
    // plays in that same frame and not one later.
    EXPECT_NEAR(_events[25].at, PlayedAt(_playedAt, "Warning"), 1e-6);  // right after the event with 4
    EXPECT_NEAR(_events[29].at, PlayedAt(_playedAt, "Open"), 1e-6);     // right after the event with 0
    ASSERT_EQ(_releasedAt.size(), 1u);
    EXPECT_NEAR(_releasedAt[0] - spawn, 31.0, 2 * Dt);
    EXPECT_TRUE(activator->IsBossReleased());
    EXPECT_TRUE(boss->Enabled());
    EXPECT_FALSE(timer->GetGameObject()->ActiveSelf());
    // The release enables the boss, and one further frame lets its state machine enter Patrol.
    Step();
    EXPECT_TRUE(boss->GetStateMachine().IsIn<BossBehaviour::Patrol>());
}

// With three seconds the warning cannot wait for the event with 4, as the countdown starts at 2.
// It plays in the frame after the spawn, before the first event, and the release still comes one
// second after the delay.
TEST_F(Arena, ThreeSecondsWarnOneFrameAfterTheSpawnAndReleaseFourSecondsAfterIt) {
    BossActivator* activator = MakeArena(3);
    ASSERT_NE(activator, nullptr);
    Step();
    ASSERT_EQ(_spawnedAt.size(), 1u);
    EXPECT_FALSE(Played("Warning"));
    Step();
    EXPECT_TRUE(Played("Warning"));
    Watch(4.5f);
    ASSERT_EQ(_events.size(), 4u);
    EXPECT_EQ(_events[0].seconds, 2);
    EXPECT_EQ(_events[1].seconds, 1);
    EXPECT_EQ(_events[2].seconds, 0);
    EXPECT_EQ(_events[3].seconds, 0);
    ASSERT_EQ(_releasedAt.size(), 1u);
    EXPECT_NEAR(_releasedAt[0] - _spawnedAt[0], 4.0, 2 * Dt);
}

TEST_F(Arena, ABossDyingInItsCageTellsTheBotsEndsItsCountdownAndARepeatedDeathStartsNoSecondRespawn) {
    BossActivator* activator = MakeArena();
    ASSERT_NE(activator, nullptr);
    Watch(2.0f);
    BossBehaviour* first = activator->CurrentBoss();
    ASSERT_NE(first, nullptr);
    // The behaviour sits on a child, so its parent is the object to follow. The Ref does not keep
    // it alive and tests false once it is destroyed.
    Ref<GameObject> firstRoot(first->GetTransform()->Parent()->GetGameObject());
    first->GetHealth()->Kill();
    EXPECT_EQ(_deaths, 1);
    EXPECT_TRUE(activator->IsRespawning());
    // Still switched off, the caged boss has no states and plays no death.
    EXPECT_EQ(first->GetStateMachine().CurrentState(), nullptr);
    Text* timer = GetWorld().Find("BossUI")->GetTransform()->Find("Timer")->GetGameObject()->GetComponent<Text>();
    EXPECT_FALSE(timer->GetGameObject()->ActiveSelf());
    // If the dead boss's countdown went on, the three seconds that follow would add events to this
    // number.
    const size_t eventsAtDeath = _events.size();
    Watch(3.0f);
    EXPECT_EQ(_events.size(), eventsAtDeath);
    // A second report of the same death is passed on to listeners, but must not start another
    // respawn timer.
    activator->BossDeath();
    EXPECT_EQ(_deaths, 2);

    // This ends 10.5 seconds after the first death. A respawn started by the repeated death would
    // come at 13 seconds and show up in the final spawn count.
    Watch(7.5f);  // 10 s after the first death
    EXPECT_GT(PlayedAt(_playedAt, "Close"), 0.0);
    ASSERT_EQ(_spawnedAt.size(), 2u);
    // The death came about 2 seconds after the first spawn, so taking those off leaves the respawn
    // delay of 10. The tolerance covers the frames at the edges of both waits.
    EXPECT_NEAR(_spawnedAt[1] - _spawnedAt[0] - 2.0, 10.0, 3 * Dt);
    EXPECT_FALSE(activator->IsRespawning());
    EXPECT_NE(activator->CurrentBoss(), first);
    Step();
    EXPECT_FALSE(firstRoot);  // the dead boss went with its root

    // Only the next boss's own countdown runs, and releases it 31 s after its spawn.
    Watch(25.0f);
    // About 25.5 seconds after the second spawn. The first boss's countdown would have ended 31
    // seconds after its own spawn, some 19 seconds after this one, so an empty list shows that it
    // was stopped.
    EXPECT_TRUE(_releasedAt.empty());
    Watch(7.0f);
    ASSERT_EQ(_releasedAt.size(), 1u);
    EXPECT_NEAR(_releasedAt[0] - _spawnedAt[1], 31.0, 2 * Dt);
    EXPECT_TRUE(activator->CurrentBoss()->Enabled());
    EXPECT_EQ(_spawnedAt.size(), 2u);
    // One full countdown of 30 sends 31 events, and nothing else may have added any.
    EXPECT_EQ(_events.size(), eventsAtDeath + 31);
}

// IsBossReleased tells that a boss has been released at some time, not that the current one is
// free. Code that needs the latter has to look at Enabled of the current boss.
TEST_F(Arena, ReleasedOnceTheBossStaysReleasedThroughTheNextCountdown) {
    BossActivator* activator = MakeArena(3);
    ASSERT_NE(activator, nullptr);
    Watch(4.5f);
    ASSERT_TRUE(activator->IsBossReleased());
    activator->CurrentBoss()->GetHealth()->Kill();
    EXPECT_TRUE(activator->CurrentBoss()->GetStateMachine().IsIn<BossBehaviour::Death>());
    // Half a second past the respawn, well before the new boss's own release four seconds after
    // its spawn.
    Watch(10.5f);
    ASSERT_EQ(_spawnedAt.size(), 2u);
    EXPECT_FALSE(activator->CurrentBoss()->Enabled());  // caged again
    EXPECT_TRUE(activator->IsBossReleased());
}

TEST_F(Arena, TheHealthBarJumpsToAHitAndItsTrailingBarFollowsSevenTenthsOfASecondLater) {
    MakeArena();
    Step();
    Image* fill = GetWorld().Find("BossUI")->GetTransform()->Find("Fill")->GetGameObject()->GetComponent<Image>();
    Image* sub = GetWorld().Find("BossUI")->GetTransform()->Find("SubFill")->GetGameObject()->GetComponent<Image>();
    Watch(1.2f);  // refilled at the spawn
    EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f);
    EXPECT_FLOAT_EQ(sub->fillAmount, 1.0f);

    // The event is sent directly, without hurting the boss, so this tests the UI alone: 250 of
    // 1000 is a fill of 0.25.
    BossBehaviour::OnDamaged(GetWorld()).Invoke(250, 1000);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.25f);
    // The three waits reach 0.15, 0.5 and 0.72 seconds after the hit: before the trailing bar
    // moves, while it moves, and just after it has arrived.
    Watch(0.15f);
    EXPECT_FLOAT_EQ(sub->fillAmount, 1.0f);  // still waiting
    Watch(0.35f);
    EXPECT_GT(sub->fillAmount, 0.25f);
    EXPECT_LT(sub->fillAmount, 1.0f);
    Watch(0.22f);
    EXPECT_NEAR(sub->fillAmount, 0.25f, 1e-5f);

    // An overkill shows an empty bar.
    BossBehaviour::OnDamaged(GetWorld()).Invoke(-300, 1000);
    // -300 of 1000 is below zero, so the check reads the fill as displayed and not the raw amount.
    EXPECT_FLOAT_EQ(fill->DisplayedFill(), 0.0f);
    EXPECT_EQ(BossUI::FormatTime(29), "00:29");
    // 125 seconds are 2 * 60 + 5, and both parts are padded to two digits.
    EXPECT_EQ(BossUI::FormatTime(125), "02:05");
}

// Each bad setting must be named in the log, so a designer can find it. With no boss to choose
// from, the activator keeps running without a current boss.
TEST_F(Arena, BadSettingsAreReportedAndTheDefaultsUsed) {
    const Json arena = {{"name", "Arena"},
                        {"components", Json::array({{{"type", "BossActivator"}, {"_delaySeconds", -5}}})}};
    GameObject* go = Build(arena, "arena fixture");
    Step();
    EXPECT_TRUE(_log.Contains("_delaySeconds"));
    EXPECT_TRUE(_log.Contains("_availableBosses"));
    EXPECT_EQ(go->GetComponent<BossActivator>()->CurrentBoss(), nullptr);
}

}  // namespace
}  // namespace Testing
