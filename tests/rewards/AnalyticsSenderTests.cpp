/*
 * Checks which analytics events get through, depending on whether a started sender exists. Each
 * test puts an AnalyticsCapture in place, drives the sender through its static calls on the world,
 * and then compares the captured events. The start-up takes several seconds of game time, so a
 * test either runs those frames itself or relies on StartAnalytics. One test also reads the output
 * file back, to tie the captured events to what is stored.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/services/AnalyticsCapture.h"
#include "rewards/RewardsTestSupport.h"

using namespace Engine;

namespace {

using AnalyticsSenderTest = Testing::RewardsTest;

// A missing parameter gives "<missing>", so the comparison fails with a readable text. A parameter
// that holds something other than a string makes std::get throw.
std::string Text(const AnalyticsEvent& e, const char* param) {
    const AnalyticsParam* p = e.Find(param);
    return p ? std::get<std::string>(p->value) : "<missing>";
}

}  // namespace

TEST_F(AnalyticsSenderTest, NothingIsSentBeforeInitialisation) {
    AnalyticsCapture capture;
    GetWorld().CreateObject("Analytics")->AddComponent<AnalyticsSender>();
    // Stops short of the start-up, for which the failure test below runs 5.05 s.
    RunFor(4.5f);
    AnalyticsSender::SendEvent(GetWorld(), "Death");
    AnalyticsSender::SendEvent(GetWorld(), AnalyticsEventType::Build, "item", "Crate");
    AnalyticsSender::HandleAdRevenueEvent(GetWorld(),
                                          AdRevenueEvent("local", "rewarded", "HouseAds", "USD", "bid", 0.0036));
    EXPECT_TRUE(_log.Contains("Anal report"));
    EXPECT_TRUE(capture.Events().empty());
    EXPECT_FALSE(AnalyticsSender::IsInitialized(GetWorld()));
}

TEST_F(AnalyticsSenderTest, EventsReachTheFileInTheDataFolder) {
    StartAnalytics();
    EXPECT_TRUE(_log.Contains("Analytics initialized successfully: Available"));
    AnalyticsCapture capture;
    AnalyticsSender::SendEvent(GetWorld(), "ToolGun fire");
    AnalyticsSender::SendEvent(GetWorld(), AnalyticsEventType::Reward,
                               AnalyticsMessage{{"reward", "Shotgun"}, {"item", "LootBox (2)"}});
    AnalyticsSender::SendEvent(GetWorld(), AnalyticsEventType::Trigger, "type", "Climb");

    ASSERT_EQ(capture.Events().size(), 3u);
    EXPECT_EQ(capture.Events()[0].name, "ToolGun_fire");
    EXPECT_TRUE(capture.Events()[0].params.empty());
    const AnalyticsEvent& reward = capture.Events()[1];
    EXPECT_EQ(reward.name, "Reward");
    ASSERT_EQ(reward.params.size(), 2u);
    EXPECT_EQ(reward.params[0].name, "reward");
    EXPECT_EQ(Text(reward, "reward"), "Shotgun");
    EXPECT_EQ(Text(reward, "item"), "LootBox (2)");
    EXPECT_EQ(Text(capture.Events()[2], "type"), "Climb");

    // Each line is a JSON document of its own. Comparing the whole list also proves the order and
    // that no extra event was written.
    std::ifstream in(_data / "analytics.jsonl");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) names.push_back(nlohmann::json::parse(line)["event"]);
    EXPECT_EQ(names, (std::vector<std::string>{"ToolGun_fire", "Reward", "Trigger"}));
}

TEST_F(AnalyticsSenderTest, TheKeyValueFormNeedsASender) {
    AnalyticsSender* sender = StartAnalytics();
    AnalyticsCapture capture;
    // The typed form is dropped once the sender is gone, while the plain name still arrives, so
    // one event is expected from two calls.
    Destroy(sender->GetGameObject());
    Step();
    AnalyticsSender::SendEvent(GetWorld(), AnalyticsEventType::WeaponSelected, "item", "Pistol");
    AnalyticsSender::SendEvent(GetWorld(), "Grid_toggle");
    ASSERT_EQ(capture.Events().size(), 1u);
    EXPECT_EQ(capture.Events()[0].name, "Grid_toggle");
}

TEST_F(AnalyticsSenderTest, AFailedStartUpLeavesAnalyticsOff) {
    // A regular file takes the place of the folder, so the output path below it cannot be created.
    // The temporary stream closes at the end of the statement, before the path is used.
    std::ofstream(_data / "blocker") << "x";
    Analytics::SetOutputPath(_data / "blocker/analytics.jsonl");
    AnalyticsCapture capture;
    GetWorld().CreateObject("Analytics")->AddComponent<AnalyticsSender>();
    RunFor(5.05f);
    ASSERT_TRUE(StepUntil([&] { return _log.Contains("Analytics initialization failed: UnavailablePermission"); }));
    AnalyticsSender::SendEvent(GetWorld(), "Death");
    EXPECT_FALSE(AnalyticsSender::IsInitialized(GetWorld()));
    EXPECT_TRUE(capture.Events().empty());
}
