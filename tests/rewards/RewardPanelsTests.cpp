/*
 * Runs the ad-driven panels, texts and colours of the rewards UI in a headless world against a
 * scripted ad network. Each test builds its objects from JSON, steps frames or runs for a time,
 * then checks texts, colours, the clock and the list of ads the network was asked to show. The
 * fixture installs the network factory before it creates AdsInit, because the network pointer used
 * by the tests is filled in only when that factory runs. The offered purchaser and the permission
 * to show ads are static, so they are put back after each test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/services/ScriptedAdNetwork.h"
#include "engine/ui/UI.h"
#include "game/rewards/CoffeeBreak.h"
#include "game/rewards/IPurchaserBase.h"
#include "game/rewards/InterAlert.h"
#include "game/rewards/LocalizedTextExt.h"
#include "game/rewards/PurchaseAvailableColor.h"
#include "game/rewards/PurchasePanelRewarded.h"
#include "rewards/RewardsTestSupport.h"

using namespace Engine;

namespace {

class RewardPanelsTest : public Testing::RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        // The unique_ptr passes ownership to the ad service, and `_network` keeps a plain pointer
        // for scripting it. That pointer is null until the factory has run, so AdsInit and the
        // step after it must come before the SetReady calls.
        AdService::SetNetworkFactory([this] {
            auto n = std::make_unique<ScriptedAdNetwork>();
            _network = n.get();
            return n;
        });
        GetWorld().CreateObject("Ads")->AddComponent<AdsInit>();
        Step();
        _network->SetReady(AdType::Interstitial, true);
        _network->SetReady(AdType::Rewarded, true);
        _network->autoComplete = true;
    }
    // The static state is cleared before the base class takes the world down: the clock is reached
    // through the world, and the purchaser may be a component living in it.
    void TearDown() override {
        InterAlert::AllowAd(true);
        PurchasePanelRewarded::SetPurchase(nullptr);
        GetWorld().GetClock().SetTimeScale(1.0f);
        RewardsTest::TearDown();
    }
    GameObject* Load(const char* objectJson) {
        std::string error;
        GameObject* go = SceneLoader::BuildObject(GetWorld(), Json::parse(objectJson), "test object", error);
        EXPECT_TRUE(go) << error;
        return go;
    }
    // The count covers the whole test so far, so a later check that still expects 1 proves that no
    // further ad was shown.
    int Interstitials() const {
        return static_cast<int>(std::count(_network->shown.begin(), _network->shown.end(), AdType::Interstitial));
    }

    ScriptedAdNetwork* _network = nullptr;
};

// The string is static so that the returned pointer outlives the call, but the next call
// overwrites it: parse the result before asking for another panel. The panel is built inactive,
// which lets a test choose the moment the break starts.
const char* BreakPanel(int delay) {
    static std::string json;
    json = R"({"name": "Break", "active": false, "children": [
        {"name": "Back", "components": [{"type": "Image", "color": [0, 0, 0, 1]}]},
        {"name": "Timer", "components": [{"type": "Text"}]}],
      "components": [{"type": "CoffeeBreak", "_delay": )" +
           std::to_string(delay) + R"(,
        "_timerText": {"ref": "Timer"}, "_backImage": {"ref": "Back"}}]})";
    return json.c_str();
}

struct Offer : Behaviour, IPurchaserBase {
    std::string PurchaseNameId() const override { return nameKey; }
    // A bool adds 1 or 0, so purchases made without a reward leave the count alone.
    void Purchase(bool isReward) override { rewarded += isReward; }
    std::string nameKey;
    int rewarded = 0;
};

}  // namespace

TEST_F(RewardPanelsTest, ABreakCountsDownInRealSecondsThenShowsAnInterstitial) {
    GameObject* panel = Load(BreakPanel(10));
    auto* timer = panel->GetTransform()->Find("Timer")->GetGameObject()->GetComponent<Text>();
    auto* back = panel->GetTransform()->Find("Back")->GetGameObject()->GetComponent<Image>();
    panel->SetActive(true);
    // The image was loaded with alpha 1, so a zero here, before any frame has run, shows that
    // activation itself resets the fade.
    EXPECT_EQ(back->color.a, 0.0f);
    Step();
    // With game time stopped, a countdown or fade driven by scaled time would never move.
    EXPECT_EQ(GetWorld().GetClock().TimeScale(), 0.0f);
    std::vector<std::string> shown;
    // The loop normally ends when the panel switches itself off. The cap of 720 frames, 12 seconds
    // at 60 frames a second, stops a stuck countdown from hanging the test.
    for (int frame = 0; frame < 60 * 12 && panel->ActiveSelf(); ++frame) {
        // A text stays up for many frames, so only changes are recorded and each second leaves one
        // entry.
        if (shown.empty() || shown.back() != timer->text) shown.push_back(timer->text);
        Step();
    }
    std::vector<std::string> expected;
    // Ten texts are expected, from 10 down to 1; a zero must not be seen while the panel is still
    // active.
    for (int s = 10; s >= 1; --s) expected.push_back(CoffeeBreak::FormatTime(s));
    EXPECT_EQ(shown, expected);
    EXPECT_FLOAT_EQ(back->color.a, 0.6f) << "the fade ran on real time";
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_EQ(GetWorld().GetClock().TimeScale(), 1.0f);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(_log.Contains("Coffe timer tick"));
    // 65 seconds is one minute and five seconds, both padded to two digits.
    EXPECT_EQ(CoffeeBreak::FormatTime(65), "01:05");
}

TEST_F(RewardPanelsTest, AnEmptyBreakShowsTheAdOnTheNextFrame) {
    GameObject* panel = Load(BreakPanel(0));
    panel->SetActive(true);
    // Even with a delay of 0, activation alone shows nothing; the ad comes with the next step.
    EXPECT_EQ(Interstitials(), 0);
    Step();
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_EQ(GetWorld().GetClock().TimeScale(), 1.0f);
    EXPECT_FALSE(panel->ActiveSelf());
    // Activating it again runs a new break.
    panel->SetActive(true);
    Step();
    EXPECT_EQ(Interstitials(), 2);
}

TEST_F(RewardPanelsTest, AnAlertAsksForOneInterstitialAfterItsCountdown) {
    GameObject* alert = Load(R"({"name": "Alert", "children": [{"name": "Panel"}],
        "components": [{"type": "InterAlert", "_panel": {"ref": "Panel"}, "_seconds": 2,
                        "_scaleCurve": [[0, 0], [1, 1]]}]})");
    Transform* panel = alert->GetTransform()->Find("Panel");
    EXPECT_EQ(panel->LocalScale().y, 0.0f);
    // The scale is halfway up the curve after a sixth of a second, so the whole opening takes
    // about a third of a second.
    RunFor(1.0f / 6.0f);
    EXPECT_NEAR(panel->LocalScale().y, 0.5f, 0.02f);
    // Together with the sixth of a second above, this passes the alert's 2 seconds, after which it
    // has asked for its ad and removed itself.
    RunFor(2.0f);
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_EQ(_world->Find("Alert"), nullptr);

    // The refusal is a static switch that holds for alerts created later. A refused alert still
    // removes itself, and the total stays at the one ad shown earlier.
    InterAlert::AllowAd(false);
    Load(R"({"name": "Refused", "components": [{"type": "InterAlert", "_seconds": 0}]})");
    RunFor(1.0f);
    EXPECT_TRUE(_log.Contains("AD NOT ALLOWED"));
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_EQ(_world->Find("Refused"), nullptr);
}

TEST_F(RewardPanelsTest, APurchasePanelGrantsWhatTheAdPaidFor) {
    Localization::ReadFolder(Storage::ContentPath() + "/locale");
    Localization::SetCurrentLanguage("en");
    GameObject* panel =
        Load(R"({"name": "Purchase", "children": [{"name": "Sentence", "components": [{"type": "Text"}]}],
        "components": [{"type": "PurchasePanelRewarded", "_textBaseId": "purchase_offer", "_textField": {"ref": "Sentence"}}]})");
    auto* purchase = panel->GetComponent<PurchasePanelRewarded>();
    auto* sentence = panel->GetTransform()->Find("Sentence")->GetGameObject()->GetComponent<Text>();
    auto* offer = GetWorld().CreateObject("Offer")->AddComponent<Offer>();

    // The offer is handed over through a static setter, so it belongs to no single panel and has
    // to be set before the text is filled in and before Agree.
    PurchasePanelRewarded::SetPurchase(offer);
    purchase->SetPurchaseText();
    EXPECT_EQ(sentence->text, "Watch an ad to get this?");
    purchase->Agree();
    purchase->Agree();  // pressed twice, paid once
    EXPECT_EQ(offer->rewarded, 1);
    EXPECT_FALSE(panel->ActiveSelf());

    // A purchaser destroyed before the ad paid is never called.
    panel->SetActive(true);
    // The offer is destroyed while it is still set as the purchaser. Agree must then notice that
    // it is gone, and Purchaser() must read null instead of a stale pointer.
    Destroy(offer->GetGameObject());
    Step();
    RunFor(61.0f);
    purchase->Agree();
    EXPECT_EQ(PurchasePanelRewarded::Purchaser(), nullptr);
    EXPECT_TRUE(_log.Contains("the thing on offer is gone"));
    Localization::ResetForTests();
}

TEST_F(RewardPanelsTest, LocalizedTextsFollowTheLanguage) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // folder is read.
    std::ofstream(_data / "ui.json") << R"({"count": {"en": "{0} x{1}", "ru": "{0} ш{1}", "zh-Hans": "{0} 个{1}"}})";
    Localization::ReadFolder(_data.Path());
    Localization::SetCurrentLanguage("en");
    // The inserts fill the numbered places in order: "{0} x{1}" with "a" and "3" becomes "a x3".
    auto make = [&](const char* name) {
        GameObject* go = Load((std::string(R"({"name": ")") + name +
                               R"(", "components": [{"type": "Text"}, {"type": "LocalizedTextExt",
                                  "LocalizationKey": "count", "_inserts": ["a", "3"]}]})")
                                  .c_str());
        return go->GetComponent<Text>();
    };
    Text* kept = make("Kept");
    Text* gone = make("Gone");
    Step();
    EXPECT_EQ(kept->text, "a x3");
    // One of the two texts is destroyed before the language changes, so the change must reach the
    // surviving text without touching the destroyed one.
    Destroy(gone->GetGameObject());
    Step();
    Localization::SetCurrentLanguage("ru");
    // No frame is stepped after the switch: the text has to change within SetCurrentLanguage.
    EXPECT_EQ(kept->text, "a ш3");
    // This fixture's TearDown doesn't reset the localization, so a test that loads texts does it
    // itself.
    Localization::ResetForTests();
}

TEST_F(RewardPanelsTest, AvailabilityColoursTheImage) {
    GameObject* go = Load(R"({"name": "Buy", "components": [{"type": "Image"},
        {"type": "PurchaseAvailableColor", "_defaultColor": [0.5, 0.5, 0.5, 1], "_activeColor": [0, 1, 0, 1], "_image": {"ref": ""}}]})");
    auto* colour = go->GetComponent<PurchaseAvailableColor>();
    // Each call must recolour the image at once, since no frame runs between the call and its
    // check.
    colour->SetAvailable(true);
    EXPECT_EQ(go->GetComponent<Image>()->color, Color(0, 1, 0, 1));
    colour->SetAvailable(false);
    EXPECT_EQ(go->GetComponent<Image>()->color, Color(0.5f, 0.5f, 0.5f, 1));
}
