// The HUD's rewarded offer and its message line, on the real HUD template with an ad network
// the test drives.
#include <gtest/gtest.h>

#include "engine/core/Cursor.h"
#include "engine/input/InputSystem.h"
#include "engine/services/ScriptedAdNetwork.h"
#include "engine/ui/UI.h"
#include "game/rewards/PurchasePanelRewarded.h"
#include "game/ui/HudToast.h"
#include "game/ui/RewardedOfferButton.h"
#include "rewards/RewardsTestSupport.h"

using namespace Engine;
using Offer = RewardedOfferButton::Offer;

namespace {

// Each test changes the ad network's readiness, reports a reward or sends key commands, then steps
// frames and reads what the HUD shows in texts, colours and active panels. SetUp installs the
// network factory before it adds AdsInit and builds the HUD, then runs a frame before it looks up
// the parts the tests use. The chosen purchase and the language are static and outlive the world,
// so TearDown resets both, and a later test starts with neither.
class HudTest : public Testing::RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        Localization::Read();
        Localization::SetCurrentLanguage("en");
        // The lambda hands the network's ownership to its caller and keeps a raw pointer, so
        // `_network` stays null until the factory has run. The tests use the pointer without a
        // check.
        AdService::SetNetworkFactory([this] {
            auto n = std::make_unique<ScriptedAdNetwork>();
            _network = n.get();
            return n;
        });
        _ads = GetWorld().CreateObject("Ads")->AddComponent<AdsInit>();
        std::string error;
        _hud =
            SceneLoader::BuildObject(GetWorld(), Json::parse(R"({"template": "templates/ui/hud.json"})"), "hud", error);
        // A fatal failure here leaves SetUp early and gtest then skips the test body, so the
        // pointers still null below are not used. TearDown runs all the same.
        ASSERT_NE(_hud, nullptr) << error;
        Step();
        _offer = _hud->GetComponentInChildren<RewardedOfferButton>();
        _toast = _hud->GetComponentInChildren<HudToast>();
        _panel = _hud->GetTransform()->Find("RewardPanel")->GetGameObject();
    }
    void TearDown() override {
        // The bad wiring test expects no purchaser at all, which holds only if the test before it
        // left none behind.
        PurchasePanelRewarded::SetPurchase(nullptr);
        RewardsTest::TearDown();
        Localization::ResetForTests();
    }
    // Paths start at the HUD's root. Nothing is checked for null, so the path must exist in the
    // template and end at an object with a Text.
    Text* At(const char* path) const { return _hud->GetTransform()->Find(path)->GetGameObject()->GetComponent<Text>(); }
    Color OfferColour() const {
        return _hud->GetTransform()->Find("RewardOffer")->GetGameObject()->GetComponent<Image>()->color;
    }
    bool AgreeInteractable() const {
        return _hud->GetTransform()
            ->Find("RewardPanel/Card/Agree")
            ->GetGameObject()
            ->GetComponent<Button>()
            ->interactable;
    }
    // One call is one input command and one frame to react to it. A key sent as "down" stays held
    // through later frames until its "up" is sent.
    void Key(const char* command) {
        _world->Get<InputSystem>()->ApplyCommand(command);
        Step();
    }

    ScriptedAdNetwork* _network = nullptr;
    AdsInit* _ads = nullptr;
    GameObject* _hud = nullptr;
    RewardedOfferButton* _offer = nullptr;
    HudToast* _toast = nullptr;
    GameObject* _panel = nullptr;
};

}  // namespace

// The offer never promises what AdsInit would refuse: the same rule, step by step.
TEST_F(HudTest, TheOfferSaysWhatARewardedRequestWouldGetNow) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Offer offer;
        const char* status;
    };
    // The order matters, because each case starts from the world the one before it left. "A second
    // later" counts on from the payment of "just paid", and turning ads off has to give Ready
    // while most of that minute is still to run.
    const Case cases[] = {
        {"no ad loaded yet", [] {}, Offer::Loading, "Loading an ad..."},
        {"an ad loaded", [this] { _network->SetReady(AdType::Rewarded, true); }, Offer::Ready, "Watch an ad"},
        {"just paid", [this] { _ads->HandleUserEarnedReward(); }, Offer::Waiting, "Again in 1:00"},
        {"a second later", [this] { RunFor(1.0f); }, Offer::Waiting, "Again in 0:59"},
        {"ads off pay whatever the pause", [this] { AdsInit::DemoDisableAds(GetWorld()); }, Offer::Ready,
         "Watch an ad"},
        {"no ad front at all", [this] { Destroy(_ads->GetGameObject()); }, Offer::NoAds, "No ad available right now"},
    };
    // Taken while no ad is loaded, this is the colour every case but the Ready ones must show, so
    // the highlight has to come off again when the pause starts.
    const Color idle = OfferColour();
    for (const Case& c : cases) {
        c.arrange();
        Step(2);  // a destroy lands at the end of its frame; the HUD sees it on the next
        // The rule is asked directly here, while the next three checks read the widgets, so a HUD
        // that lags behind the rule fails even when the rule itself is right.
        EXPECT_EQ(RewardedOfferButton::CurrentOffer(GetWorld()), c.offer) << c.what;
        EXPECT_EQ(At("RewardOffer/Status")->text, c.status) << c.what;
        EXPECT_EQ(OfferColour() != idle, c.offer == Offer::Ready) << c.what;
        EXPECT_EQ(AgreeInteractable(), c.offer == Offer::Ready) << c.what;
    }
}

// When nothing can be watched, Open leaves the panel closed and gives the reason in the toast. The
// toast has its own wording: with no ad loaded it says none is available, where the status line
// says one is loading.
TEST_F(HudTest, WithoutAnAdToWatchTheOfferExplainsInsteadOfAsking) {
    _offer->Open();
    EXPECT_FALSE(_panel->ActiveSelf());
    EXPECT_EQ(_toast->GetText(), "No ad available right now");
    EXPECT_TRUE(_toast->IsShowing());

    // With an ad ready, only the pause after a reward can refuse. Two seconds of the minute are
    // spent before the second Open, which leaves 0:58.
    _network->SetReady(AdType::Rewarded, true);
    _ads->HandleUserEarnedReward();
    RunFor(2.0f);
    _offer->Open();
    EXPECT_FALSE(_panel->ActiveSelf());
    EXPECT_EQ(_toast->GetText(), "Next reward in 0:58");
}

TEST_F(HudTest, TheShortcutOpensAndClosesTheQuestionWhichHoldsTheCursorFree) {
    // Without a ready ad, opening would only raise the toast and the panel would stay closed.
    _network->SetReady(AdType::Rewarded, true);
    Step();
    Key("down <Keyboard>/g");
    EXPECT_TRUE(_panel->ActiveSelf());
    // Opening the question also sets the static purchase, so the panel knows what the ad will pay
    // for.
    EXPECT_EQ(PurchasePanelRewarded::Purchaser(), _offer->Purchaser());
    EXPECT_EQ(At("RewardPanel/Card/Sentence")->text, "Watch an ad to get a ball shower?");
    EXPECT_TRUE(Cursor::HeldFree());
    Key("up <Keyboard>/g");
    EXPECT_TRUE(_panel->ActiveSelf()) << "a held key opens it once";
    // The toggle acts on the press, so the release above changed nothing and this second press
    // closes the panel and lets go of the cursor.
    Key("down <Keyboard>/g");
    EXPECT_FALSE(_panel->ActiveSelf());
    EXPECT_FALSE(Cursor::HeldFree());
}

// Both wiring errors are reported within the first frame, and the component stays usable enough to
// refuse an Open later.
TEST_F(HudTest, BadWiringIsReportedAndOffersNothing) {
    std::string error;
    GameObject* bare = SceneLoader::BuildObject(GetWorld(), Json::parse(R"({"name": "Bare", "components": [
        {"type": "RewardedOfferButton", "_shortcutKey": "gee", "_purchaser": {"ref": ""}}]})"),
                                                "bare", error);
    ASSERT_NE(bare, nullptr) << error;
    Step();
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "no key is named \"gee\""));
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "can be bought with an ad"));
    // An ad is made ready so that the refusal can only come from the missing purchase, not from
    // the network.
    _network->SetReady(AdType::Rewarded, true);
    bare->GetComponent<RewardedOfferButton>()->Open();
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "nothing is offered"));
    EXPECT_EQ(PurchasePanelRewarded::Purchaser(), nullptr);
}

// A line raised when an ad pays shows once the game resumes, not behind the ad.
TEST_F(HudTest, TheMessageLineCountsGameTimeAndFitsItsText) {
    auto* group = _hud->GetTransform()->Find("Toast")->GetGameObject()->GetComponent<CanvasGroup>();
    auto* back = _hud->GetTransform()->Find("Toast")->GetGameObject()->GetComponent<RectTransform>();
    EXPECT_EQ(group->alpha, 0.0f);
    _toast->Show("Hi");
    // The width is read with no frame in between, so Show itself has to fit the back to the text.
    const float shortWidth = back->sizeDelta.x;
    // The game's clock stands for 300 frames, five seconds at sixty a second. That is longer than
    // a line lives in game time, as the end of this test shows, so a line timed by real time would
    // be gone.
    GetWorld().GetClock().SetTimeScale(0.0f);
    Step(300);
    EXPECT_TRUE(_toast->IsShowing());
    GetWorld().GetClock().SetTimeScale(1.0f);
    RunFor(1.0f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    _toast->Show("A much longer line than that");
    EXPECT_GT(back->sizeDelta.x, shortWidth + 100.0f);
    Step();
    EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "a new line does not blink";
    // Counting the frame above, the second line has 3.7 s and one frame to run out, fade included.
    RunFor(3.7f);
    EXPECT_FALSE(_toast->IsShowing());
    EXPECT_EQ(group->alpha, 0.0f);
}
