/*
 * Drives AdsInit through its reward and interstitial paths and checks who is paid, what is shown
 * and what is reported. In most of these tests a scripted network stands in for the real one: a
 * handler is subscribed, an ad is requested, and the test then plays the network's part by
 * completing, failing or closing it. A paid reward starts a 60 s delay held per World, while the
 * network is shared by the process. The last test uses the local network instead, where passing
 * time alone drives the ads.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/services/AnalyticsCapture.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/ScriptedAdNetwork.h"
#include "rewards/RewardsTestSupport.h"

using namespace Engine;

namespace {

class AdsInitTest : public Testing::RewardsTest {
protected:
    // The base set-up comes first because it provides the world. The factory must be in place
    // before AdsInit is added, since that is where AdsInit's network comes from; the assert on
    // Manager confirms it took this one.
    void SetUp() override {
        RewardsTest::SetUp();
        AdService::SetNetworkFactory([this] {
            auto n = std::make_unique<ScriptedAdNetwork>();
            // Ownership goes to the caller with the return, and the fixture keeps a plain pointer
            // to steer the network. If the factory runs again, the pointer moves on to the newer
            // network.
            _network = n.get();
            return n;
        });
        _ads = GetWorld().CreateObject("Ads")->AddComponent<AdsInit>();
        Step();
        ASSERT_EQ(AdsInit::Manager(GetWorld()), _network);
        _network->SetReady(AdType::Rewarded, true);
        _network->SetReady(AdType::Interstitial, true);
    }

    // Subscribes a handler that counts its payments.
    void Ask(int& paid) {
        // The handler holds the counter by reference, so the counter has to live at least until
        // the request's outcome has dropped the handler.
        AdsInit::OnRewardedGet(GetWorld()).Add([&paid] { ++paid; });
    }

    // Used to put the world into the reward delay, which a paid ad starts. The assert leaves only
    // this helper when it fails, so the calling test carries on.
    void PayOnce() {
        int paid = 0;
        Ask(paid);
        _ads->ShowRewarded();
        _network->CompleteRewarded();
        ASSERT_EQ(paid, 1);
    }

    ScriptedAdNetwork* _network = nullptr;
    AdsInit* _ads = nullptr;
};

}  // namespace

// One ad serves both waiting handlers. Payment also empties the list, which is why the second
// completion finds nobody, and it starts the delay that makes rewards unavailable.
TEST_F(AdsInitTest, TwoWaitingHandlersArePaidOnceEach) {
    int a = 0, b = 0;
    Ask(a);
    Ask(b);
    _ads->ShowRewarded();
    EXPECT_EQ(_network->shown, std::vector<AdType>{AdType::Rewarded});
    _network->CompleteRewarded();
    _network->CompleteRewarded();  // a stray second completion pays nobody
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(_log.Contains("RewardHandler"));
    EXPECT_FALSE(AdsInit::IsRewardedAvailable(GetWorld()));
}

TEST_F(AdsInitTest, ARequestDuringTheDelayIsDroppedForGood) {
    PayOnce();
    int dropped = 0;
    Ask(dropped);
    _ads->ShowRewarded();
    // The one entry is the ad shown by PayOnce; the refused request added none.
    EXPECT_EQ(_network->shown.size(), 1u) << "nothing shown during the delay";
    RunFor(61.0f);
    ASSERT_TRUE(AdsInit::IsRewardedAvailable(GetWorld()));
    int later = 0;
    Ask(later);
    _ads->ShowRewarded();
    _network->CompleteRewarded();
    EXPECT_EQ(later, 1);
    // A payment did go out after the delay, so a handler that had merely been kept waiting would
    // have been paid along with the later one.
    EXPECT_EQ(dropped, 0);
}

TEST_F(AdsInitTest, EveryOtherOutcomeDropsTheHandlersWithoutADelay) {
    struct Case {
        const char* name;
        void (*outcome)(ScriptedAdNetwork&);
    };
    // In the last case the outcome does nothing, because the refusal happens inside ShowRewarded
    // when no ad is ready.
    const Case cases[] = {{"failed to load", [](ScriptedAdNetwork& n) { n.FailToLoad(3); }},
                          {"failed to show", [](ScriptedAdNetwork& n) { n.FailToShow("no fill"); }},
                          {"closed", [](ScriptedAdNetwork& n) { n.CloseRewarded(); }},
                          {"refused, no ad ready", [](ScriptedAdNetwork&) {}}};
    int paid[4] = {};
    for (int i = 0; i < 4; ++i) {
        // The ad is made unready for the final case and not restored, so this case has to stay
        // last.
        if (i == 3) _network->SetReady(AdType::Rewarded, false);
        Ask(paid[i]);
        _ads->ShowRewarded();
        cases[i].outcome(*_network);
        EXPECT_TRUE(AdsInit::OnRewardedGet(GetWorld()).Empty()) << cases[i].name;
        // Availability speaks of the delay, not of a loaded ad: it holds in the last case too,
        // where the network has none. It also lets the next case start without waiting.
        EXPECT_TRUE(AdsInit::IsRewardedAvailable(GetWorld())) << cases[i].name << ": the delay started";
    }
    _network->CompleteRewarded();  // a late completion finds nobody waiting
    for (int i = 0; i < 4; ++i) EXPECT_EQ(paid[i], 0) << cases[i].name;
}

TEST_F(AdsInitTest, TheDelayCountsDownInGameTime) {
    std::vector<double> told;
    _ads->OnTimerUpdated().Add([&](TimeSpan t) { told.push_back(t.count()); });
    PayOnce();
    EXPECT_DOUBLE_EQ(AdsInit::StaticTimer(GetWorld()).count(), 60.0);
    // The half second keeps the check away from a whole-second boundary. Ten updates, 59 down to
    // 50, have been told by now, whichever way frame times round.
    RunFor(10.5f);
    // A pause break: time scale 0 holds the countdown.
    GetWorld().GetClock().SetTimeScale(0.0f);
    Step(600);
    GetWorld().GetClock().SetTimeScale(1.0f);
    EXPECT_EQ(told.size(), 10u);
    EXPECT_FALSE(AdsInit::IsRewardedAvailable(GetWorld()));
    // With 10.5 s already counted this makes 62.5 s, past the 60 s delay. Had the pause counted as
    // well, updates would have been told before this point.
    RunFor(52.0f);
    std::vector<double> expected;
    for (int s = 59; s >= 0; --s) expected.push_back(s);
    // Zero is told twice at the end: 60 values run from 59 to 0 and one more zero follows, 61 in
    // all.
    expected.push_back(0);
    EXPECT_EQ(told, expected);
    EXPECT_TRUE(AdsInit::IsRewardedAvailable(GetWorld()));
}

// With ads off the handler is paid inside ShowRewarded, without the network completing anything.
// The first payment still starts the delay, but the delay no longer blocks the second.
TEST_F(AdsInitTest, WithAdsOffRewardsPayAtOnceAndInterstitialsStaySilent) {
    AdsInit::DemoDisableAds(GetWorld());
    int starts = 0;
    AdsInit::OnInterStart(GetWorld()).Add([&] { ++starts; });
    int first = 0, second = 0;
    Ask(first);
    _ads->ShowRewarded();
    EXPECT_EQ(first, 1);
    RunFor(10.5f);
    // About 50 s remain here. A restart by the second payment would lift the timer back towards
    // 60, so a value below this one a second later shows that it simply ran on.
    const double left = AdsInit::StaticTimer(GetWorld()).count();
    Ask(second);
    _ads->ShowRewarded();  // during the delay, still paid
    EXPECT_EQ(second, 1);
    RunFor(1.0f);
    EXPECT_LT(AdsInit::StaticTimer(GetWorld()).count(), left) << "the running delay was not restarted";
    _ads->ShowInterstitial();
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(_network->shown.empty());
}

TEST_F(AdsInitTest, InterstitialsAreAnnouncedWhetherOrNotOneIsReady) {
    int starts = 0;
    AdsInit::OnInterStart(GetWorld()).Add([&] { ++starts; });
    _ads->ShowInterstitial();
    _network->SetReady(AdType::Interstitial, false);
    _ads->ShowInterstitial();
    EXPECT_EQ(_network->shown, std::vector<AdType>{AdType::Interstitial});
    // Two announcements against one shown ad: the start event goes out before it is known whether
    // the network can show anything, so listeners cannot take it as proof of an ad.
    EXPECT_EQ(starts, 2);
}

TEST_F(AdsInitTest, PaidImpressionsAreReportedLessTenPercent) {
    StartAnalytics();
    AnalyticsCapture capture;
    _network->Impress({AdType::Rewarded, "HouseAds", PriceAccuracy::Bid, 4.0});
    _network->Impress({AdType::Banner, "HouseAdsFloor", PriceAccuracy::Floor, 1.0});
    _network->Impress({AdType::Interstitial, "Promo", PriceAccuracy::Undisclosed, 9.0});
    // Three impressions give two events, because the one with an undisclosed price is not
    // reported.
    ASSERT_EQ(capture.Count("ad_impression"), 2);
    const AnalyticsEvent& e = capture.Events()[0];
    EXPECT_EQ(std::get<std::string>(e.Find("ad_platform")->value), "scripted");
    EXPECT_EQ(std::get<std::string>(e.Find("ad_format")->value), "rewarded");
    EXPECT_EQ(std::get<std::string>(e.Find("ad_source")->value), "HouseAds");
    EXPECT_EQ(std::get<std::string>(e.Find("currency")->value), "USD");
    // The price counts for a thousand impressions: 4.0 / 1000 = 0.004, and less ten percent that
    // is 0.0036.
    EXPECT_DOUBLE_EQ(std::get<double>(e.Find("value")->value), 0.0036);
    EXPECT_EQ(e.params.size(), 5u) << "the price accuracy is not sent";
    EXPECT_EQ(std::get<std::string>(capture.Events()[1].Find("ad_format")->value), "banner");
}

TEST_F(AdsInitTest, ASecondAdsInitRemovesItself) {
    GameObject* second = GetWorld().CreateObject("Ads2");
    second->AddComponent<AdsInit>();
    Step();
    EXPECT_EQ(AdsInit::Instance(GetWorld()), _ads);
    // The whole object goes, not just its component, so anything else placed on it would be lost
    // as well.
    EXPECT_EQ(_world->Find("Ads2"), nullptr);
    EXPECT_EQ(_network->initializeCalls, 1);
}

TEST_F(AdsInitTest, AnotherWorldHasItsOwnAdFrontAndRewardDelay) {
    // The reward handler is called directly, with no ad shown, as it alone starts the delay.
    _ads->HandleUserEarnedReward();
    ASSERT_FALSE(AdsInit::IsRewardedAvailable(GetWorld()));
    // This World is a local, so it is gone before the fixture tears down the first one.
    World other;
    EXPECT_EQ(AdsInit::Instance(other), nullptr);
    EXPECT_TRUE(AdsInit::IsRewardedAvailable(other)) << "the delay runs in the World that paid";
    AdsInit* theirs = other.CreateObject("Ads")->AddComponent<AdsInit>();
    EXPECT_EQ(AdsInit::Instance(other), theirs) << "not taken for a duplicate of this World's";
    EXPECT_EQ(AdsInit::Instance(GetWorld()), _ads);
    int paidHere = 0;
    AdsInit::OnRewardedGet(GetWorld()).Add([&] { ++paidHere; });
    theirs->HandleUserEarnedReward();
    // The reward was earned in the other World, so the handler waiting in this one is left unpaid.
    EXPECT_EQ(paidHere, 0);
    // The network is the process's: the other World's set-up replaced it, so this World has
    // none now (never the one that is gone), and winding it down touches nothing of the old one.
    GetWorld().StepFrames(2, 1.0f / 60.0f);
    other.StepFrames(2, 1.0f / 60.0f);
    EXPECT_EQ(AdsInit::Manager(GetWorld()), nullptr);
    EXPECT_NE(AdsInit::Manager(other), nullptr);
}

// The whole flow on the house-ad network, played by time as a headless run plays it.
using HouseAdsTest = Testing::RewardsTest;

TEST_F(HouseAdsTest, RewardedAndInterstitialAdsPlayThrough) {
    LocalAdNetworkSettings settings;
    settings.loadDelay = 1.0f;
    settings.rewardedDuration = 3.0f;
    settings.interstitialDuration = 2.0f;
    settings.sources = {{"HouseAds", 5.0, PriceAccuracy::Bid}};
    // The settings go in before AdsInit is added, so that the network it sets up plays by these
    // times.
    AdService::SetLocalSettings(settings);
    auto* ads = GetWorld().CreateObject("Ads")->AddComponent<AdsInit>();
    StartAnalytics();
    AnalyticsCapture capture;
    ASSERT_TRUE(AdsInit::Manager(GetWorld())->IsReady(AdType::Rewarded));

    int paid = 0;
    AdsInit::OnRewardedGet(GetWorld()).Add([&] { ++paid; });
    ads->ShowRewarded();
    // The ad lasts 3 s: at 2.5 s it is still running and at 3.1 s it has ended, which places the
    // payment at the end.
    RunFor(2.5f);
    EXPECT_EQ(paid, 0) << "paid only once watched to the end";
    RunFor(0.6f);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(AdsInit::IsRewardedAvailable(GetWorld()));

    // This outlasts the 1 s load delay, and the 2.1 s below outlast the 2 s interstitial.
    RunFor(1.1f);
    ads->ShowInterstitial();
    RunFor(2.1f);
    EXPECT_EQ(capture.Count("ad_impression"), 2);
    // The network has its next rewarded ad ready although the 60 s delay is still running; the two
    // are tracked apart.
    EXPECT_TRUE(AdsInit::Manager(GetWorld())->IsReady(AdType::Rewarded));
}
