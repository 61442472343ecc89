/*
 * Plays ads through a presenter in a test world and checks the overlay, the countdown, the pointer
 * and the game clock. The callbacks given to Present() append "end" and "closed" to _events, so a
 * test compares their order and number as one list. Ad time moves when Play() ticks the presenter,
 * which is why an ad can run out while the game clock stands at scale 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/Cursor.h"
#include "engine/services/Localization.h"
#include "engine/services/UiAdPresenter.h"
#include "engine/ui/UI.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

class UiAdPresenterTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        _presenter = std::make_unique<UiAdPresenter>(GetWorld());
        // The countdown is compared as English text, so the language is fixed here and reset in
        // TearDown, since it is shared by the whole process.
        Localization::Read();
        Localization::SetCurrentLanguage("en");
    }
    void TearDown() override {
        Localization::ResetForTests();
        TestWorld::TearDown();
    }
    void Present(AdType type, float duration, float closeDelay) {
        AdPresentation ad;
        ad.type = type;
        ad.network = "HouseAds";
        ad.duration = duration;
        ad.closeDelay = closeDelay;
        _presenter->Present(ad, {[this] { _events.push_back("end"); }, [this] { _events.push_back("closed"); }});
        // A frame without a Tick: the countdown still shows the full time when the test first
        // looks.
        Step();
    }
    // Real seconds of ad time, one frame at a time, as the ad step of the loop does it.
    void Play(float seconds) {
        // The small margin absorbs rounding. If the steps add up to 2.99995 for 3 seconds, the
        // loop stops instead of running one frame too many.
        for (float t = 0; t < seconds - 1e-4f; t += Dt) {
            _presenter->Tick(Dt);
            Step();
        }
    }

    std::unique_ptr<UiAdPresenter> _presenter;
    std::vector<std::string> _events;
};

}  // namespace

TEST_F(UiAdPresenterTest, ARewardedAdPaysAtTheEndAndClosesOnTheButton) {
    Present(AdType::Rewarded, 3.0f, 0.0f);
    ASSERT_NE(_presenter->Overlay(), nullptr);
    EXPECT_EQ(GetWorld().GetClock().TimeScale(), 0.0f) << "the game stands still behind the ad";
    EXPECT_EQ(_presenter->CountdownText()->text, "Reward in 3");
    EXPECT_TRUE(_presenter->CloseButton()->GetGameObject()->ActiveInHierarchy()) << "a rewarded ad can be left early";
    EXPECT_TRUE(Cursor::HeldFree()) << "the close button needs the pointer";
    // Slightly over the 3 seconds, so the end has surely passed. The ad then stays open until the
    // button is pressed.
    Play(3.05f);
    EXPECT_EQ(_events, std::vector<std::string>{"end"});
    EXPECT_EQ(_presenter->CountdownText()->text, "Reward earned!");
    _presenter->CloseButton()->Press();
    EXPECT_EQ(_events, (std::vector<std::string>{"end", "closed"}));
    EXPECT_FALSE(Cursor::HeldFree());
    Step();
    EXPECT_EQ(_world->Find("HouseAd"), nullptr);
    EXPECT_EQ(GetWorld().GetClock().TimeScale(), 1.0f);
}

TEST_F(UiAdPresenterTest, ARewardedAdLeftEarlyPaysNothing) {
    Present(AdType::Rewarded, 3.0f, 0.0f);
    Play(1.0f);
    _presenter->CloseButton()->Press();
    // Runs past the 3 second mark after closing, to show that no late "end" arrives.
    Play(3.0f);
    EXPECT_EQ(_events, std::vector<std::string>{"closed"});
}

TEST_F(UiAdPresenterTest, AnInterstitialOffersItsCloseButtonAfterTheWait) {
    Present(AdType::Interstitial, 5.0f, 2.0f);
    EXPECT_FALSE(_presenter->CloseButton()->GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(_presenter->CountdownText()->text, "Close in 2");
    Play(2.1f);
    EXPECT_TRUE(_presenter->CloseButton()->GetGameObject()->ActiveInHierarchy());
    // 2.1 and 3.0 seconds make 5.1, just past the duration of 5. No button was pressed, and this
    // type reports no "end".
    Play(3.0f);
    EXPECT_EQ(_events, std::vector<std::string>{"closed"}) << "closes by itself at its end";
    EXPECT_FALSE(_presenter->IsPresenting());
}

TEST_F(UiAdPresenterTest, ATimeScaleSetDuringTheAdIsTheOneRestored) {
    GetWorld().GetClock().SetTimeScale(0.0f);  // a pause break asks for the ad
    Present(AdType::Interstitial, 1.0f, 0.0f);
    GetWorld().GetClock().SetTimeScale(1.0f);  // and resumes the game right after asking
    Play(0.5f);
    // The 1 set during the ad is remembered but not applied while the ad runs.
    EXPECT_EQ(GetWorld().GetClock().TimeScale(), 0.0f);
    Play(0.6f);
    // After 1.1 seconds the ad of 1 second is over. Restoring the scale from before the ad would
    // give 0 and leave the game paused.
    EXPECT_EQ(GetWorld().GetClock().TimeScale(), 1.0f);
}
