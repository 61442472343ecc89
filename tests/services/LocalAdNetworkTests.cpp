/*
 * Runs the local ad network on a hand-driven clock with a headless presenter and checks the order
 * of the events it raises. Time passes only through the fixture's Run, which ticks the network in
 * steps of 0.1 s, so the tests never wait. Most tests run past the load delay, clear the recorded
 * events, show an ad and then run up to and just beyond the moment of interest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/services/HeadlessAdPresenter.h"
#include "engine/services/LocalAdNetwork.h"

using namespace Engine;

namespace {

// Records the network's events in the order they arrive.
struct Recorder {
    // Holds rewarded events only; of the interstitial events, just the impressions are recorded,
    // in the list below.
    std::vector<std::string> events;
    std::vector<ImpressionData> impressions;

    // The handlers keep a pointer to this object, so it must stay at the same address once
    // attached.
    void Attach(IAdNetwork& n) {
        n.OnRewardedLoaded.Add([this] { events.push_back("loaded"); });
        n.OnRewardedCompleted.Add([this] { events.push_back("completed"); });
        n.OnRewardedClosed.Add([this] { events.push_back("closed"); });
        n.OnRewardedFailedToLoad.Add([this](int code) { events.push_back("failedToLoad " + std::to_string(code)); });
        n.OnRewardedFailedToShow.Add([this](const std::string& text) { events.push_back("failedToShow " + text); });
        n.OnRewardedImpression.Add([this](const ImpressionData& d) { impressions.push_back(d); });
        n.OnInterstitialImpression.Add([this](const ImpressionData& d) { impressions.push_back(d); });
    }
};

struct Fixture {
    explicit Fixture(LocalAdNetworkSettings s = Quick()) {
        auto p = std::make_unique<HeadlessAdPresenter>();
        // Taken before ownership moves to the network; the pointer is good only while the network
        // keeps the presenter alive.
        presenter = p.get();
        network = std::make_unique<LocalAdNetwork>(s, std::move(p));
        // Attached before Initialize, so that nothing raised from there on is missed.
        recorder.Attach(*network);
        network->Initialize();
    }
    static LocalAdNetworkSettings Quick() {
        LocalAdNetworkSettings s;
        s.loadDelay = 1.0f;
        s.rewardedDuration = 3.0f;
        s.interstitialDuration = 4.0f;
        s.interstitialCloseDelay = 2.0f;
        s.sources = {{"HouseAds", 4.0, PriceAccuracy::Bid}};
        return s;
    }
    void Run(float seconds) {
        // The small margin stops float rounding from adding a tick: Run(0.5) makes 5 ticks. A
        // length between steps is rounded up, so Run(2.05) makes 21 ticks, or 2.1 s.
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) network->Tick(0.1f);
    }

    HeadlessAdPresenter* presenter;
    std::unique_ptr<LocalAdNetwork> network;
    Recorder recorder;
};

}  // namespace

TEST(LocalAdNetwork, AdsLoadAfterTheDelay) {
    Fixture f;
    EXPECT_FALSE(f.network->IsReady(AdType::Rewarded));
    f.Run(0.5f);
    EXPECT_FALSE(f.network->IsReady(AdType::Rewarded));
    f.Run(0.6f);
    EXPECT_TRUE(f.network->IsReady(AdType::Rewarded));
    EXPECT_TRUE(f.network->IsReady(AdType::Interstitial));
    // The interstitial is ready too, but its loading is not recorded, so one "loaded" is right.
    EXPECT_EQ(f.recorder.events, std::vector<std::string>{"loaded"});
}

TEST(LocalAdNetwork, AWatchedRewardedAdCompletesBeforeItCloses) {
    Fixture f;
    f.Run(1.1f);
    f.recorder.events.clear();
    f.network->Show(AdType::Rewarded);
    ASSERT_EQ(f.recorder.impressions.size(), 1u);
    EXPECT_EQ(f.recorder.impressions[0].adType, AdType::Rewarded);
    EXPECT_EQ(f.recorder.impressions[0].network, "HouseAds");
    EXPECT_FALSE(f.network->IsReady(AdType::Interstitial)) << "one ad at a time";
    // 2.5 s of the 3 s ad have passed here, and the next run brings it to 3.1 s.
    f.Run(2.5f);
    EXPECT_TRUE(f.recorder.events.empty());
    f.Run(0.6f);
    EXPECT_EQ(f.recorder.events, (std::vector<std::string>{"completed", "closed"}));
    // The next one loads after the closing.
    f.Run(1.1f);
    EXPECT_TRUE(f.network->IsReady(AdType::Rewarded));
}

TEST(LocalAdNetwork, ARewardedAdClosedEarlyPaysNothing) {
    Fixture f;
    f.presenter->SetCloseAfter(1.0f);
    f.Run(1.1f);
    f.recorder.events.clear();
    f.network->Show(AdType::Rewarded);
    f.Run(3.5f);
    ASSERT_FALSE(f.recorder.events.empty());
    // Only the first event is fixed: the ad closes about 1 s in, which leaves time within the 3.5
    // s for the next one to load and add its own event.
    EXPECT_EQ(f.recorder.events[0], "closed");
    EXPECT_EQ(std::count(f.recorder.events.begin(), f.recorder.events.end(), "completed"), 0);
}

TEST(LocalAdNetwork, AnInterstitialClosesOnlyAfterItsWait) {
    Fixture f;
    // The viewer wants to close at 0.2 s, but the close delay is 2 s. The ad is therefore still up
    // at 1.5 s and gone at 2.1 s, well short of its full 4 s.
    f.presenter->SetCloseAfter(0.2f);
    f.Run(1.1f);
    f.recorder.events.clear();
    f.network->Show(AdType::Interstitial);
    f.Run(1.5f);
    EXPECT_TRUE(f.presenter->IsPresenting());
    f.Run(0.6f);
    EXPECT_FALSE(f.presenter->IsPresenting());
    EXPECT_TRUE(f.recorder.events.empty()) << "interstitials raise no rewarded events";
}

TEST(LocalAdNetwork, NoFillAndNotReadyAreReported) {
    LocalAdNetworkSettings s = Fixture::Quick();
    s.fillRate = 0.0f;
    s.retryDelay = 1.0f;
    Fixture f(s);
    f.Run(2.05f);
    // The first failure comes after the 1 s load delay and the second after the 1 s retry delay,
    // both within the 2.1 s run.
    EXPECT_EQ(f.recorder.events, (std::vector<std::string>{"failedToLoad 3", "failedToLoad 3"}));
    f.recorder.events.clear();
    f.network->Show(AdType::Rewarded);
    EXPECT_EQ(f.recorder.events, std::vector<std::string>{"failedToShow no ad loaded"});
    EXPECT_TRUE(f.recorder.impressions.empty());
}
