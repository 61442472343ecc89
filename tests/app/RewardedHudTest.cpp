// A player's way to a rewarded ad, played through the input devices as QA plays the game: the
// HUD's offer, the confirmation panel, the house ad watched to the end, the gift, and the
// impression in the analytics file of the data folder.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "engine/core/Cursor.h"
#include "engine/input/InputSystem.h"
#include "engine/services/AnalyticsCapture.h"
#include "engine/services/UiAdPresenter.h"
#include "engine/ui/UI.h"
#include "game/rewards/PropDropPurchaser.h"
#include "game/rewards/PurchasePanelRewarded.h"
#include "game/ui/HudToast.h"
#include "game/ui/RewardedOfferButton.h"
#include "rewards/RewardsTestSupport.h"

using namespace Engine;

namespace {

// The services of the level and its HUD, on a floor, seen by a camera.
const char* g_kLevel = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -6], "components": [{"type": "Camera"}]},
  {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "_size": [60, 1, 60]}]},
  {"name": "Ads", "components": [{"type": "AdsInit"}]},
  {"name": "Analytics", "components": [{"type": "AnalyticsSender"}]},
  {"name": "Localization", "components": [{"type": "LocalizationRead"}]},
  {"template": "templates/ui/hud.json"}
]})";

class RewardedHud : public Testing::RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        Localization::SetCurrentLanguage("en");
        LocalAdNetworkSettings ads;
        ads.loadDelay = 0.5f;
        ads.rewardedDuration = 3.0f;
        ads.sources = {{"HouseAds", 4.0, PriceAccuracy::Bid}};
        AdService::SetLocalSettings(ads);
        AdService::SetPresenterFactory([this] { return std::make_unique<UiAdPresenter>(GetWorld()); });
        const LoadResult loaded = SceneLoader::LoadLevelJson(GetWorld(), Json::parse(g_kLevel), "hud level");
        ASSERT_TRUE(loaded.ok) << loaded.error;
        _input = _world->Get<InputSystem>();
        _ui = _world->Get<UISystem>();
    }
    void TearDown() override {
        PurchasePanelRewarded::SetPurchase(nullptr);
        GetWorld().GetClock().SetTimeScale(1.0f);
        RewardsTest::TearDown();
        Localization::ResetForTests();
    }

    GameObject* Find(const char* path) {
        GameObject* go = _world->Find(path);
        if (!go) ADD_FAILURE() << "no active " << path;
        return go;
    }
    // Moves the mouse onto the middle of `path` and clicks it, a frame for each part.
    void Click(const char* path) {
        GameObject* go = Find(path);
        if (!go) return;
        _ui->UpdateLayout();
        glm::vec3 c[4];
        go->GetComponent<RectTransform>()->GetWorldCorners(c);
        const glm::vec3 mid = (c[0] + c[2]) * 0.5f;
        for (const std::string& line : {fmt::format("set <Mouse>/position {} {}", mid.x, mid.y),
                                        std::string("down <Mouse>/leftButton"), std::string("up <Mouse>/leftButton")}) {
            ASSERT_TRUE(_input->ApplyCommand(line));
            Step();
        }
    }
    std::string TextOf(const char* path) { return Find(path)->GetComponent<Text>()->text; }

    InputSystem* _input = nullptr;
    UISystem* _ui = nullptr;
};

}  // namespace

TEST_F(RewardedHud, APlayerWatchesTheOfferedAdAndGetsTheBallShower) {
    AnalyticsCapture analytics;
    RunFor(5.05f);
    ASSERT_TRUE(StepUntil([this] { return AnalyticsSender::IsInitialized(GetWorld()); }));
    ASSERT_EQ(RewardedOfferButton::CurrentOffer(GetWorld()), RewardedOfferButton::Offer::Ready);
    EXPECT_EQ(TextOf("HUD/RewardOffer/Status"), "Watch an ad");
    GameObject* panel = Find("HUD")->GetTransform()->Find("RewardPanel")->GetGameObject();
    auto* gift = Find("HUD/BallShower")->GetComponent<PropDropPurchaser>();

    Click("HUD/RewardOffer");
    ASSERT_TRUE(panel->ActiveSelf()) << "the offer asks first";
    EXPECT_EQ(TextOf("HUD/RewardPanel/Card/Sentence"), "Watch an ad to get a ball shower?");
    EXPECT_TRUE(Cursor::HeldFree()) << "the question needs the pointer";

    Click("HUD/RewardPanel/Card/Agree");
    ASSERT_NE(_world->Find("HouseAd"), nullptr) << "the house ad is up";
    EXPECT_EQ(GetWorld().GetClock().TimeScale(), 0.0f);
    EXPECT_EQ(gift->DroppedCount(), 0) << "nothing before the ad is watched";

    Step(static_cast<int>(3.1f / Dt));  // real time runs on while the ad holds the game
    EXPECT_TRUE(_log.Contains("RewardHandler"));
    EXPECT_EQ(gift->DroppedCount(), 14);
    EXPECT_FALSE(panel->ActiveSelf()) << "paid: the question is answered";
    Click("HouseAd/Card/Close");
    EXPECT_EQ(_world->Find("HouseAd"), nullptr);
    EXPECT_EQ(GetWorld().GetClock().TimeScale(), 1.0f);
    EXPECT_FALSE(Cursor::HeldFree());
    Step();
    EXPECT_EQ(Find("HUD/Toast")->GetComponent<HudToast>()->GetText(), "Here comes a ball shower!");

    // The rewarded impression, with its price, in the capture and in the data folder's file.
    int impressions = 0;
    for (const AnalyticsEvent& e : analytics.Events())
        if (e.name == Analytics::EventAdImpression) {
            ++impressions;
            ASSERT_NE(e.Find(Analytics::ParameterAdFormat), nullptr);
            EXPECT_EQ(std::get<std::string>(e.Find(Analytics::ParameterAdFormat)->value), "rewarded");
            EXPECT_NEAR(std::get<double>(e.Find(Analytics::ParameterValue)->value), 4.0 / 1000 * 0.9, 1e-12);
        }
    EXPECT_EQ(impressions, 1);
    std::ifstream file(_data / "analytics.jsonl");
    std::stringstream lines;
    lines << file.rdbuf();
    EXPECT_NE(lines.str().find(R"("ad_format":"rewarded")"), std::string::npos) << lines.str();

    // The pause between two rewards: the HUD counts it down and a press explains it.
    EXPECT_EQ(TextOf("HUD/RewardOffer/Status").rfind("Again in ", 0), 0u) << TextOf("HUD/RewardOffer/Status");
    Click("HUD/RewardOffer");
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(Find("HUD/Toast")->GetComponent<HudToast>()->GetText().rfind("Next reward in ", 0), 0u);
}

TEST_F(RewardedHud, TheSandboxLevelCarriesTheOffer) {
    ASSERT_TRUE(SceneLoader::LoadLevel(GetWorld(), "levels/sandbox.json"));
    Step();
    auto* offer = GetWorld().FindObjectOfType<RewardedOfferButton>();
    ASSERT_NE(offer, nullptr);
    EXPECT_NE(offer->Purchaser(), nullptr);
    EXPECT_EQ(_log.Count(LogLevel::Error), 0);
}
