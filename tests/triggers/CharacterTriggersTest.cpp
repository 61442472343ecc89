// The character's triggers: the analytics marker's cool-down, the hold-to-open trigger with its
// indicator, and the death zone.
#include "game/player/Health.h"
#include "game/triggers/CharacterTriggerEvent.h"
#include "game/triggers/DeathTrigger.h"
#include "game/triggers/IInteractable.h"
#include "game/triggers/InteractionDelayIndicator.h"
#include "game/triggers/TriggerInteractionDelayed.h"
#include "triggers/TriggerFixture.h"

using namespace Engine;

namespace Testing {
namespace {

// Stands in for whatever a trigger sets off; the count tells a single interaction from a repeated
// one.
class CountingInteractable : public Behaviour, public Triggers::IInteractable {
public:
    void Interact() override { ++count; }
    int count = 0;
};

using CharacterTriggersTest = TriggerFixture;

// The log is never cleared in this test, so the expected line counts add up: 1, still 1, then 2
// and 3.
TEST_F(CharacterTriggersTest, AMarkerReportsOncePerCoolDownHoweverOftenItIsCrossed) {
    Build(R"({"name": "Marker", "layer": "Trigger", "components": [
        {"type": "BoxCollider", "_size": [2, 2, 2], "_isTrigger": true},
        {"type": "CharacterTriggerEvent", "_analMessage": "Bridge", "_delay": 30}]})");
    GameObject* player = Visitor("Player", 1, 0.0f);
    Steps(2);
    MoveTo(player, 10.0f);
    Steps(2);
    MoveTo(player, 0.0f);
    Steps(2);
    EXPECT_EQ(LogLinesWith("Triggered Bridge"), 1) << "the second crossing within 30 s is not reported";

    MoveTo(player, 10.0f);
    // The wait alone lasts the whole 30 s delay, and the report came some steps before it, so the
    // cool-down is over by the next crossing.
    _world->RunFor(30.0f, Tick);
    MoveTo(player, 0.0f);
    Steps(2);
    EXPECT_EQ(LogLinesWith("Triggered Bridge"), 2) << "after the cool-down it reports again";

    // Switched off during the cool-down (its routine stops), it still comes back.
    MoveTo(player, 10.0f);
    Steps(2);
    GameObject* marker = GetWorld().Find("Marker");
    // Only a few steps have passed since the second report, so the marker goes inactive well
    // inside its cool-down.
    marker->SetActive(false);
    Steps(2);
    marker->SetActive(true);
    // Waiting 30.5 s covers a full delay counted from the reactivation, so the test holds whether
    // the cool-down goes on or starts afresh.
    _world->RunFor(30.5f, Tick);
    MoveTo(player, 0.0f);
    Steps(2);
    EXPECT_EQ(LogLinesWith("Triggered Bridge"), 3);
}

// Puts three separately built objects together: the zone, the target it sets off and the indicator
// that shows its progress. The pointers are null until Make has run.
class DelayedTriggerTest : public TriggerFixture {
protected:
    // Returns void because the ASSERT macros need it. A failed one leaves only this function, and
    // the test that called it goes on.
    void Make(float delay) {
        // The chest stands 20 units away from the zone, so it is the explicit SetTarget that links
        // the two.
        _target = Object("Chest", {20, 0, 0})->AddComponent<CountingInteractable>();
        nlohmann::json zone = nlohmann::json::parse(R"({"name": "Zone", "layer": "Trigger", "components": [
            {"type": "BoxCollider", "_size": [2, 2, 2], "_isTrigger": true},
            {"type": "TriggerInteractionDelayed"}]})");
        // Index 1 is the trigger in the list above; another order of the components would put the
        // delay on the collider.
        zone["components"][1]["_delay"] = delay;
        GameObject* go = Build(zone.dump());
        ASSERT_NE(go, nullptr);
        _trigger = go->GetComponent<Triggers::TriggerInteractionDelayed>();
        _trigger->SetTarget(_target);
        _trigger->OnInteractionStart.Add([this](float) { ++_starts; });

        // On the HUD, which reaches the level's trigger by its path only.
        GameObject* hud = Build(R"({"name": "Indicator", "components": [{"type": "InteractionDelayIndicator",
            "_delayedTriggerPath": "Zone", "_fillImage": {"ref": "Bar/Fill", "component": "Image"},
            "_enableOnInteraction": [{"ref": "Bar"}], "_disableOnInteraction": [{"ref": "Hint"}]}],
            "children": [{"name": "Hint"}, {"name": "Bar", "active": false, "children": [
                {"name": "Fill", "components": [{"type": "Image", "imageType": "Filled"}]}]}]})");
        ASSERT_NE(hud, nullptr);
        _indicator = hud->GetComponent<Triggers::InteractionDelayIndicator>();
        _hint = hud->GetTransform()->Find("Hint")->GetGameObject();
        _bar = hud->GetTransform()->Find("Bar")->GetGameObject();
    }

    // Both halves of the swap must be back for this to hold. A false result says only that at
    // least one of them has changed.
    bool IdleLook() const { return !_bar->ActiveSelf() && _hint->ActiveSelf(); }

    CountingInteractable* _target = nullptr;
    Triggers::TriggerInteractionDelayed* _trigger = nullptr;
    Triggers::InteractionDelayIndicator* _indicator = nullptr;
    GameObject* _hint = nullptr;
    GameObject* _bar = nullptr;
    int _starts = 0;
};

// With a delay of 1 s the player leaves after 0.9 s, then enters again and stays.
TEST_F(DelayedTriggerTest, LeavingJustBeforeTheEndCancelsAndStayingInteractsOnce) {
    Make(1.0f);
    GameObject* player = Visitor("Player", 1, 0.0f);
    _world->RunFor(0.5f, Tick);
    EXPECT_EQ(_starts, 1);
    EXPECT_FALSE(IdleLook()) << "the bar is up while the count runs";
    // Half of the 1 s delay gives a fill of 0.5; the margin of 0.05 allows for the frames until
    // the entry is noticed.
    EXPECT_NEAR(_indicator->Fill(), 0.5f, 0.05f);
    _world->RunFor(0.4f, Tick);  // 0.1 s before the end
    MoveTo(player, 10.0f);
    // Long enough to pass the original end, so a count that had kept running would show up here.
    _world->RunFor(1.0f, Tick);
    EXPECT_EQ(_target->count, 0) << "leaving early sets nothing off";
    EXPECT_TRUE(IdleLook());
    EXPECT_EQ(_indicator->Fill(), 0.0f);

    MoveTo(player, 0.0f);
    // Had the earlier 0.9 s been kept, this second 0.9 s would have completed the delay.
    _world->RunFor(0.9f, Tick);
    EXPECT_EQ(_target->count, 0) << "re-entering starts the full delay again";
    // 0.9 s and 0.2 s make 1.1 s, just past the delay.
    _world->RunFor(0.2f, Tick);
    EXPECT_EQ(_target->count, 1);
    EXPECT_EQ(_indicator->Fill(), 1.0f);
    Steps(2);
    EXPECT_TRUE(IdleLook()) << "the indicator swaps back once the fill has completed";
    // Three more full delays, in which a trigger that started over would interact again.
    _world->RunFor(3.0f, Tick);
    EXPECT_EQ(_target->count, 1) << "staying on does not repeat it";
}

TEST_F(DelayedTriggerTest, ADelayOfZeroWaitsForTheNextFrame) {
    Make(0.0f);
    Visitor("Player", 1, 0.0f);
    // Stepping one at a time stops in the very step that reports the entry, whichever that is; a
    // fixed number could run past it and hide the difference between this frame and the next. Ten
    // steps without an entry fail the assertion below.
    for (int i = 0; i < 10 && _starts == 0; ++i) Steps(1);
    ASSERT_EQ(_starts, 1);
    EXPECT_EQ(_target->count, 0) << "not in the frame of the entry";
    Steps(1);
    EXPECT_EQ(_target->count, 1);
}

TEST_F(CharacterTriggersTest, TheDeathZoneKillsWhateverHasHealthOnTouchOrEntry) {
    // A solid slab of lava and a lava volume beside it.
    GameObject* slab = StaticBox("LavaSlab", {0, -0.5f, 0}, {4, 1, 4});
    slab->AddComponent<Triggers::DeathTrigger>();
    GameObject* pool = Zone("LavaPool", {10, 0, 0});
    pool->AddComponent<Triggers::DeathTrigger>();

    // A prop that falls onto the slab; its health sits on the body's object.
    Rigidbody* prop = DynamicBox("Crate", {0, 1.5f, 0});
    auto* propHealth = prop->GetGameObject()->AddComponent<Health>();
    // A bot whose shape is a child; its health is above the shape.
    GameObject* bot = Visitor("Bot", 1, 30.0f, "Bot");
    auto* botHealth = bot->AddComponent<Health>();
    GameObject* player = Visitor("Player", 2, 40.0f, "Player");
    auto* playerHealth = player->AddComponent<Health>();
    // Something without health: left alone.
    GameObject* ball = Visitor("Prop", 1, 50.0f, "Ball");
    Steps(1);

    MoveTo(bot, 10.0f);
    MoveTo(player, 10.0f);
    MoveTo(ball, 10.0f);
    // Gives the crate time to fall from 1.5 onto the slab, while the visitors are in the pool from
    // the start of the wait.
    _world->RunFor(1.5f, Tick);
    EXPECT_TRUE(propHealth->IsDead()) << "touching the solid surface kills";
    EXPECT_TRUE(botHealth->IsDead());
    EXPECT_TRUE(playerHealth->IsDead());
    EXPECT_FALSE(_log.Contains(LogLevel::Error, ""));
}

}  // namespace
}  // namespace Testing
