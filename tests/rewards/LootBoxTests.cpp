// Loot boxes on a small level: a player with a weapon controller, a rifle that the inventory
// counts (its button is not there from the start), the ads on a scripted network, and boxes
// holding the rifle. The ad is paid or dropped by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneLoader.h"
#include "engine/render/LineRenderer.h"
#include "engine/services/ScriptedAdNetwork.h"
#include "engine/ui/Text.h"
#include "game/rewards/DeployingLootBox.h"
#include "game/rewards/LootBox.h"
#include "game/rewards/RewardReadyIndicator.h"
#include "game/rewards/RewardTimer.h"
#include "game/weapons/Inventory.h"
#include "rewards/RewardsTestSupport.h"

using namespace Engine;

namespace {

// A list of pairs that start with a string becomes a JSON object. Real arrays are therefore
// spelled out with Json::array in these helpers.
Json RefTo(const std::string& path) { return {{"ref", path}}; }
// The active key is written only for an object that starts inactive.
Json Named(const std::string& name, Json components, Json children = Json::array(), bool active = true) {
    Json o = {{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
    if (!active) o["active"] = false;
    return o;
}
Json TextNode(const std::string& name) { return Named(name, Json::array({{{"type", "Text"}}})); }

// `at`: the path of its parent, with a closing slash.
Json Box(const std::string& name, int count, int coolDown, const std::string& at = "") {
    // References are paths from the root of the level, so a box below another object needs its
    // parent's path in front of its own parts.
    const std::string path = at + name;
    return Named(
        name,
        Json::array({{{"type", "LootBox"},
                      {"_weapon", RefTo("Templates/Rifle")},
                      {"_count", count},
                      {"_coolDown", coolDown},
                      {"Renderers", Json::array({RefTo(path + "/Body")})},
                      {"_dissolveMaterial", {{"asset", "materials/dissolve.json"}}},
                      {"_countTextField", RefTo(path + "/Count")},
                      {"_icon", RefTo(path + "/Icon")}}}),
        Json::array({Named("Body", Json::array({{{"type", "MeshRenderer"}, {"mesh", "box"}}})), TextNode("Count"),
                     Named("Icon", Json::array({{{"type", "RectTransform"}}, {{"type", "Image"}}}))}));
}

// The fixture keeps a plain pointer to the scripted network, which the ad service owns. It is
// valid from Load until the world is torn down.
class LootTest : public Testing::RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        // Must be in place before a level is loaded, since the ads object in the level has the
        // network made through this factory.
        AdService::SetNetworkFactory([this] {
            auto n = std::make_unique<ScriptedAdNetwork>();
            _network = n.get();
            return n;
        });
    }

    // The level, with `extra` objects after the boxes A (2 uses, no cool-down) and B (1 use,
    // a cool-down of 30 s).
    void Load(Json extra = Json::array(), bool adReady = true) {
        // The rifle template is inactive and serves as a source for the boxes. The inventory's
        // rifle is not available by default, so its count starts at zero and what Uses returns
        // comes from boxes alone.
        Json objects = Json::array({
            Named("Ads", Json::array({{{"type", "AdsInit"}}})),
            Named("Character", Json::array({{{"type", "UserControlThirdPerson"}}, {{"type", "WeaponController"}}})),
            Named("Templates", Json::array(),
                  Json::array({Named("Rifle", Json::array({{{"type", "CountingWeapon"}, {"InventoryName", "Rifle"}}}),
                                     Json::array(), false)})),
            Named("Inventory",
                  Json::array({{{"type", "Inventory"}, {"_weapons", Json::array({RefTo("Inventory/Rifle")})}}}),
                  Json::array({Named("Rifle", Json::array({{{"type", "SelectWeapon"},
                                                            {"_weapon", RefTo("Templates/Rifle")},
                                                            {"_isDefaultAvailable", false},
                                                            {"_isConsumable", true}}}))})),
            Box("BoxA", 2, 0),
            Box("BoxB", 1, 30),
        });
        // Added to the same level before loading, so that extra objects can refer to the boxes and
        // the templates by path.
        for (Json& e : extra) objects.push_back(std::move(e));
        const LoadResult r = SceneLoader::LoadLevelJson(GetWorld(), {{"objects", objects}}, "loot-test.json");
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(r.ok) << r.error;
        // One frame lets the ads object start, after which the factory must have run.
        Step();
        ASSERT_NE(_network, nullptr);
        _network->SetReady(AdType::Rewarded, adReady);
    }

public:
    // Public because the play functions of the reward cases reach the fixture through a LootTest
    // reference, which does not open protected members to a derived test. Returns null once the
    // box has melted away.
    LootBox* BoxNamed(const char* name) const {
        GameObject* o = _world->Find(name);
        return o ? o->GetComponent<LootBox>() : nullptr;
    }
    int Uses() const { return Inventory::GetWeaponCountS(GetWorld(), "Rifle"); }
    // The path must exist and carry a Text, as neither is checked.
    const std::string& TextOf(const char* path) const { return _world->Find(path)->GetComponent<Text>()->text; }

protected:
    ScriptedAdNetwork* _network = nullptr;
};

}  // namespace

TEST_F(LootTest, TheCountShowsFromTwoUsesOn) {
    Load();
    EXPECT_FALSE(_world->Find("BoxB/Count")->ActiveSelf()) << "one use shows no count";
    EXPECT_TRUE(_world->Find("BoxA/Count")->ActiveSelf());
    EXPECT_EQ(TextOf("BoxA/Count"), "x2");
    // Setup refreshes the label at once, without a frame in between.
    BoxNamed("BoxB")->Setup(BoxNamed("BoxB")->Weapon(), nullptr, 3);
    EXPECT_EQ(TextOf("BoxB/Count"), "x3");
}

TEST_F(LootTest, AnEmptyBoxAsksForNoAdAndABoxNeverTakesUses) {
    Load();
    LootBox* box = BoxNamed("BoxA");
    // Without a weapon there is nothing to hand out, so Interact must stop before it asks the
    // network.
    box->Setup(nullptr, nullptr, 1);
    box->Interact();
    EXPECT_TRUE(_network->shown.empty()) << "no ad watched for nothing";
    // The negative count is reported and the box holds 1, so opening it cannot lower the player's
    // uses.
    box->Setup(BoxNamed("BoxB")->Weapon(), nullptr, -5);
    EXPECT_EQ(box->Count(), 1);
    EXPECT_TRUE(_log.Contains("field _count is -5"));
}

TEST_F(LootTest, APaidBoxOpensAfterThreeSecondsAndHandsTheWeaponOver) {
    Load();
    LootBox* box = BoxNamed("BoxA");
    int opened = 0;
    box->OnOpen.Add([&opened] { ++opened; });
    box->Interact();
    ASSERT_EQ(_network->shown.size(), 1u);
    // Plays the viewer who watched to the end. The three seconds of the opening show count from
    // here.
    _network->CompleteRewarded();
    EXPECT_FALSE(box->IsAvailable()) << "the box is taken from the moment the ad pays";
    // 2.9 s stays just short of the three seconds, and the next 0.2 s crosses them.
    RunFor(2.9f);
    EXPECT_EQ(Uses(), 0) << "nothing before the show ends, even without a preview";
    RunFor(0.2f);
    EXPECT_EQ(Uses(), 2);
    EXPECT_EQ(Inventory::SelectedWeapon(GetWorld()), "Rifle");
    EXPECT_EQ(opened, 1);
    // No cool-down: the box melts away 5 s later over 1 s and is gone.
    RunFor(5.5f);
    // 8.6 s after the payment the box is in the middle of melting, which runs from 8 to 9 s. The
    // check comes first because the box pointer is used on the next line. At 9.3 s the object is
    // gone.
    ASSERT_NE(_world->Find("BoxA"), nullptr);
    EXPECT_TRUE(box->IsUsedUp());
    RunFor(0.7f);
    EXPECT_EQ(_world->Find("BoxA"), nullptr);
}

TEST_F(LootTest, ACoolDownCountsDownEverySecondAndFreesTheBox) {
    Load();
    LootBox* box = BoxNamed("BoxB");
    std::vector<int> announced;
    box->OnTimerUpdated().Add([&announced](TimeSpan t) { announced.push_back(static_cast<int>(t.count())); });
    box->Interact();
    _network->CompleteRewarded();
    // Just past the show, so the rifle is handed over and the 30 s of cool-down have begun.
    RunFor(3.05f);
    ASSERT_EQ(Uses(), 1);
    box->Interact();
    EXPECT_EQ(_network->shown.size(), 1u) << "a cooling box asks for nothing";
    // Brings the clock to 32.95 s after the payment, while the cool-down ends at 3 + 30 = 33 s.
    // The following 0.2 s passes that point.
    RunFor(29.9f);
    EXPECT_FALSE(box->IsAvailable());
    RunFor(0.2f);
    EXPECT_TRUE(box->IsAvailable());
    std::vector<int> expected;
    // The first announcement comes after one second with 29 left and the last one says 0, which
    // makes thirty in all.
    for (int s = 29; s >= 0; --s) expected.push_back(s);
    EXPECT_EQ(announced, expected);
    EXPECT_NE(_world->Find("BoxB"), nullptr) << "a box with a cool-down stays";
}

TEST_F(LootTest, ARewardIsPaidExactlyOnce) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing and get the fixture and the
        // network as arguments.
        void (*play)(LootTest& t, ScriptedAdNetwork& n);
        int uses;         // granted in the end
        size_t adsShown;  // ads asked for
        bool aAvailable;  // box A can still be opened
    };
    const Case cases[] = {
        {"a completion arriving twice",
         [](LootTest& t, ScriptedAdNetwork& n) {
             t.BoxNamed("BoxA")->Interact();
             n.CompleteRewarded();
             // The second completion finds no box waiting, so the count stays at 2 instead of 4.
             n.CompleteRewarded();
         },
         2, 1, false},
        {"a box touched twice",
         [](LootTest& t, ScriptedAdNetwork& n) {
             t.BoxNamed("BoxA")->Interact();
             // The box is already waiting for its ad, so the second touch asks for nothing.
             t.BoxNamed("BoxA")->Interact();
             n.CompleteRewarded();
         },
         2, 1, false},
        {"two boxes asking at once: the first asked is paid",
         [](LootTest& t, ScriptedAdNetwork& n) {
             t.BoxNamed("BoxA")->Interact();
             // The request of box B is dropped while the ad for box A is open. Paying B would give
             // 1 use and paying both would give 3.
             t.BoxNamed("BoxB")->Interact();
             n.CompleteRewarded();
         },
         2, 1, false},
        {"an ad closed early",
         [](LootTest& t, ScriptedAdNetwork& n) {
             t.BoxNamed("BoxA")->Interact();
             // Closed before completion: no reward, and the box is free again.
             n.CloseRewarded();
         },
         0, 1, true},
        {"an ad that fails to show",
         [](LootTest& t, ScriptedAdNetwork& n) {
             t.BoxNamed("BoxA")->Interact();
             n.FailToShow("no fill");
         },
         0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new world and network, so the uses and the ads shown start from zero.
        TearDown();
        SetUp();
        Load();
        c.play(*this, *_network);
        // Long enough for the three-second show, and too short for a paid box A to have melted, so
        // it can still be looked up below.
        RunFor(3.1f);
        EXPECT_EQ(Uses(), c.uses);
        EXPECT_EQ(_network->shown.size(), c.adsShown);
        EXPECT_EQ(BoxNamed("BoxA")->IsAvailable(), c.aAvailable);
        EXPECT_TRUE(BoxNamed("BoxB")->IsAvailable()) << "the box not paid stays available";
    }
}

TEST_F(LootTest, ABoxLeftAvailableAsksAgainAfterAnAdClosedEarly) {
    Load();
    LootBox* box = BoxNamed("BoxA");
    box->Interact();
    _network->CloseRewarded();
    // An ad closed early starts no global pause, so the box may ask again straight away.
    box->Interact();
    ASSERT_EQ(_network->shown.size(), 2u);
    _network->CompleteRewarded();
    RunFor(3.1f);
    EXPECT_EQ(Uses(), 2);
}

TEST_F(LootTest, TheRewardTimerFollowsTheLongerWaitAndHidesWhenNoneIsLeft) {
    struct Case {
        const char* box;  // its cool-down against the global pause of 60 s
        bool followsBox;
        const char* after1s;
    };
    for (const Case c : {Case{"BoxB", false, "00:56"}, Case{"BoxC", true, "01:29"}}) {
        SCOPED_TRACE(c.box);
        TearDown();
        SetUp();
        Load(Json::array(
            {Box("BoxC", 1, 90), Named("Timer",
                                       Json::array({{{"type", "Text"}},
                                                    {{"type", "RewardTimer"},
                                                     {"LocalTimerObj", {{"ref", c.box}, {"component", "LootBox"}}},
                                                     {"_timerField", RefTo("Timer")}}}),
                                       Json::array(), false)}));
        // The timer object starts inactive, so the search has to include inactive objects.
        GameObject* timer = _world->FindObjectsOfType<RewardTimer>(true).at(0)->GetGameObject();
        // Activating it makes the timer look at both waits. As neither is running, it switches its
        // own object off again.
        timer->SetActive(true);
        EXPECT_FALSE(timer->ActiveSelf()) << "both waits out: hidden rather than 00:00";

        BoxNamed(c.box)->Interact();
        _network->CompleteRewarded();  // the global pause starts here, the cool-down after the show
        RunFor(3.05f);
        // It has hidden itself, so it must be activated again to pick the longer wait. With BoxB
        // 56.95 s of the pause remain against about 30 s, with BoxC about 90 s of cool-down.
        timer->SetActive(true);
        ASSERT_TRUE(timer->ActiveSelf());
        const IPublicTimer* followed = timer->GetComponent<RewardTimer>()->SubscriptionOwner();
        // Both sides are cast to the timer interface, because the two branches need one common
        // type.
        EXPECT_EQ(followed, c.followsBox ? static_cast<const IPublicTimer*>(BoxNamed(c.box))
                                         : static_cast<const IPublicTimer*>(AdsInit::Instance(GetWorld())));
        RunFor(1.0f);
        // The clock stands at 4.05 s. Four whole seconds of the pause are gone, 60 - 4 = 56, and
        // one of the cool-down that began at 3 s, 90 - 1 = 89, shown as 01:29.
        EXPECT_EQ(TextOf("Timer"), c.after1s);
    }
}

TEST_F(LootTest, TheIndicatorSwitchesByItselfWhenAnAdLoadsAndWhenTheWaitEnds) {
    Load(Json::array({Named(
             "Indicator",
             Json::array({{{"type", "RewardReadyIndicator"},
                           {"_lootBox", {{"ref", "BoxB"}, {"component", "LootBox"}}},
                           {"_mainTake", RefTo("Indicator/Take")},
                           {"_timerIndicator", RefTo("Indicator/Wait")},
                           {"_unavailableIndicator", RefTo("Indicator/NoAd")}}}),
             Json::array({Named("Take", Json::array()), Named("Wait", Json::array()), Named("NoAd", Json::array())}))}),
         false);
    // Joins the names of the visible views, so two views shown together give a text that matches
    // no expectation.
    auto views = [this] {
        return std::string(_world->Find("Indicator/Take")->ActiveSelf() ? "take" : "") +
               (_world->Find("Indicator/Wait")->ActiveSelf() ? "wait" : "") +
               (_world->Find("Indicator/NoAd")->ActiveSelf() ? "no-ad" : "");
    };
    EXPECT_EQ(views(), "no-ad");
    _network->SetReady(AdType::Rewarded, true);
    // The load event is raised by hand, and no frame runs before the check: the indicator has to
    // react to the event itself.
    _network->OnRewardedLoaded.Invoke();
    EXPECT_EQ(views(), "take");
    BoxNamed("BoxB")->Interact();
    _network->CompleteRewarded();
    EXPECT_EQ(views(), "") << "opening: nothing to take, nothing to wait for";
    RunFor(3.05f);
    EXPECT_EQ(views(), "wait") << "cooling down";
    RunFor(29.0f);  // the box's 30 s are out, the global 60 s not yet
    EXPECT_EQ(views(), "wait") << "a minute of wait left still reads as waiting";
    // 3.05 + 29 + 28 = 60.05 s since the ad paid, just past the global pause. The box was free at
    // 33 s, so the pause is the last wait to end.
    RunFor(28.0f);
    EXPECT_EQ(views(), "take") << "the view turns when the last wait runs out";
}

TEST_F(LootTest, TheDropperLowersABoxAlongItsRayAndDropsAnotherAfterAnOpening) {
    // The preset holds 3 uses and the template box 1, so the count shows that the preset was
    // applied.
    const Json preset = {{"Weapon", RefTo("Templates/Rifle")}, {"Count", 3}};
    Load(Json::array({
        Named("BoxTemplate", Json::array(), Json::array({Box("Crate", 1, 0, "BoxTemplate/")}), false),
        Named("Dropper",
              Json::array({{{"type", "DeployingLootBox"},
                            {"_lootBox", {{"ref", "BoxTemplate/Crate"}, {"component", "LootBox"}}},
                            {"_spawnRay", RefTo("Dropper/Ray")},
                            {"_deployPoints", Json::array({RefTo("Dropper/Point")})},
                            {"_delpoyInterval", {10, 20}},
                            {"_lootList", Json::array({preset})}}}),
              Json::array({Named("Ray", Json::array({{{"type", "LineRenderer"}}})),
                           {{"name", "Point"}, {"position", {4, 0, -2}}}})),
    }));
    auto* dropper = _world->Find("Dropper")->GetComponent<DeployingLootBox>();
    // The wait is drawn between 10 and 20 s. 9.9 s lies before the earliest drop, and 20.1 s in
    // total lies after the latest, so the test does not depend on the draw.
    RunFor(9.9f);
    EXPECT_EQ(dropper->BoxInstance(), nullptr) << "not before the shortest wait";
    RunFor(10.2f);
    LootBox* box = dropper->BoxInstance();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(dropper->IsDeploying());
    EXPECT_EQ(box->Count(), 3);
    EXPECT_TRUE(_world->Find("Dropper/Ray")->ActiveSelf());
    const LineRenderer* ray = _world->Find("Dropper/Ray")->GetComponent<LineRenderer>();
    // The ray starts 200 above the deploy point and ends on it.
    EXPECT_EQ(ray->GetPosition(0), glm::vec3(4, 200, -2));
    EXPECT_EQ(ray->GetPosition(1), glm::vec3(4, 0, -2));
    // Enough for the descent to end even if the box was dropped at the latest moment, 20 s.
    RunFor(15.1f);
    EXPECT_FALSE(dropper->IsDeploying());
    EXPECT_FALSE(_world->Find("Dropper/Ray")->ActiveSelf());
    EXPECT_NEAR(box->GetTransform()->Position().y, 0.0f, 1e-3f);

    // A Ref turns false when its object is destroyed, whereas the plain pointer must not be used
    // after that.
    const Ref<LootBox> first(box);
    box->Interact();
    _network->CompleteRewarded();
    RunFor(3.1f);
    EXPECT_EQ(Uses(), 3);
    // 12.9 s after the payment the old box has melted, which is over at 9 s. The next drop can
    // come at 3 + 10 = 13 s at the earliest, so there is no box at this moment.
    RunFor(9.8f);
    EXPECT_FALSE(first) << "the single-use box has melted away";
    EXPECT_EQ(dropper->BoxInstance(), nullptr);
    // Now at 23.1 s, past the latest possible drop at 3 + 20 = 23 s.
    RunFor(10.2f);
    EXPECT_TRUE(dropper->IsDeploying()) << "the opening started the wait for the next box";
    EXPECT_NE(dropper->BoxInstance(), nullptr);
}
