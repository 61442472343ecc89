// Object triggers: id keys, the counting gate, the sleeping scene animation and tap targets.
#include "engine/anim/AnimatorController.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/Text.h"
#include "game/triggers/FakeGates.h"
#include "game/triggers/RaycastInteractionEvent.h"
#include "game/triggers/TapInteractionRelay.h"
#include "game/triggers/TriggerAnimatorOnOff.h"
#include "game/triggers/TriggerId.h"
#include "game/triggers/TriggerObjectById.h"
#include "triggers/TriggerFixture.h"

using namespace Engine;

namespace Testing {
namespace {

class ObjectTriggersTest : public TriggerFixture {
protected:
    // A visitor on "Prop" tagged with `id` on the object of its shape.
    GameObject* Tagged(const char* name, const char* id, float x) {
        GameObject* go = Visitor("Prop", 1, x, name);
        // The id goes on the first child, which holds the shape, and not on the visitor's root;
        // the tests below see that child reported as Part.
        go->GetTransform()->GetChild(0)->GetGameObject()->AddComponent<Triggers::TriggerId>()->SetId(id);
        return go;
    }
};

TEST_F(ObjectTriggersTest, KeysMatchTheIdExactlyAndReportOnce) {
    auto* trigger = Zone()->AddComponent<Triggers::TriggerObjectById>();
    // Ball is listed twice on purpose, to show that one object matching two keys is still a single
    // report.
    trigger->SetKeys({"Ball", "Ball", "Cube"});
    std::vector<std::string> seen;
    trigger->OnTriggered().Add([&](GameObject* go) { seen.push_back(go->Name()); });

    // Three near misses: the right word in the wrong case, an id that is no key, and no id at all.
    // They stay in the zone, so the list at the end also shows that they are not reported later.
    Tagged("Lower", "ball", 0.0f);
    Tagged("Other", "Key", 0.0f);
    Visitor("Prop", 1, 0.0f, "Untagged");
    Steps(2);
    EXPECT_TRUE(seen.empty()) << "ids are compared exactly; no id, no report";

    Tagged("Ball", "Ball", 0.0f);
    Steps(2);
    EXPECT_EQ(seen, std::vector<std::string>{"Part"}) << "two equal keys still report the shape's object once";
}

// The gate is built from content, so its links to the trigger and the text field are resolved from
// the refs in the JSON.
TEST_F(ObjectTriggersTest, TheGateCountsWrapsAndDissolvesWhatItTakes) {
    Build(R"({"name": "Gate", "components": [
        {"type": "FakeGates", "Trigger": {"ref": "Mouth", "component": "TriggerObjectById"}, "_targetCount": 3,
         "_textField": {"ref": "Count", "component": "Text"}}],
        "children": [{"name": "Count", "components": [{"type": "Text"}]},
            {"name": "Mouth", "layer": "Trigger", "components": [
                {"type": "BoxCollider", "_size": [2, 2, 2], "_isTrigger": true},
                {"type": "TriggerObjectById", "_keys": ["Ball"]}]}]})");
    auto* gate = GetWorld().Find("Gate")->GetComponent<Triggers::FakeGates>();
    auto* text = GetWorld().Find("Gate/Count")->GetComponent<Text>();
    // Shown before anything has entered, so the gate writes its text without waiting for a first
    // count.
    EXPECT_EQ(text->text, "0/3");
    int reached = 0;
    gate->OnTargetReached.Add([&] { ++reached; });

    GameObject* a = Tagged("A", "Ball", 0.0f);
    Steps(2);
    EXPECT_EQ(text->text, "1/3");
    // The same ball again before it has gone counts again.
    MoveTo(a, 10.0f);
    // Leaving and coming back take four steps, far less than the second a taken object needs to
    // vanish, so A is still there to be counted twice.
    Steps(2);
    MoveTo(a, 0.0f);
    Steps(2);
    EXPECT_EQ(text->text, "2/3");
    // A counted as 1 and 2, so B is the third. The count reaches the target of 3, the event fires
    // once and the display goes back to 0.
    Tagged("B", "Ball", 0.0f);
    Steps(2);
    EXPECT_EQ(text->text, "0/3") << "the last of the target count shows 0 again";
    EXPECT_EQ(reached, 1);
    EXPECT_TRUE(_log.Contains("Part triggered"));

    // Runs past the second that B, the last one taken, needs to vanish; A was taken earlier and is
    // due before it.
    _world->RunFor(1.2f, Tick);
    EXPECT_EQ(GetWorld().Find("A/Part"), nullptr) << "a taken object is gone a second later";
    EXPECT_EQ(GetWorld().Find("B/Part"), nullptr);
}

// With a target of 1 each object completes the count, so the counter wraps at once and never rests
// on 1.
TEST_F(ObjectTriggersTest, AGateOfOneAlwaysShowsZero) {
    GameObject* mouth = Zone("Mouth");
    mouth->AddComponent<Triggers::TriggerObjectById>()->SetKeys({"Ball"});
    GameObject* go = Object("Gate", {0, 0, 0});
    auto* gate = go->AddComponent<Triggers::FakeGates>();
    gate->trigger = Ref<Component>(mouth->GetComponent<Triggers::TriggerObjectById>());
    gate->SetTargetCount(1);
    gate->OnCreate();  // built in code: subscribe once the trigger is set
    // Repeated so that a counter that wrapped only the first time would be caught.
    for (int i = 0; i < 3; ++i) {
        Tagged("Ball", "Ball", 0.0f);
        Steps(2);
        EXPECT_EQ(gate->Counter(), 0);
    }
}

// The trigger keeps no tally of who is inside: one activator leaving is enough to stop the
// animation.
TEST_F(ObjectTriggersTest, TheAnimationSleepsAfterItsStartAndTheFirstActivatorLeavingStopsIt) {
    GameObject* piece = Build(R"({"name": "Mill", "layer": "Trigger", "components": [
        {"type": "AnimationPlayer"}, {"type": "AnimatorController"},
        {"type": "SphereCollider", "_radius": 2, "_isTrigger": true},
        {"type": "TriggerAnimatorOnOff", "_animator": {"ref": ".", "component": "AnimatorController"}}]})");
    auto* onOff = piece->GetComponent<Triggers::TriggerAnimatorOnOff>();
    Steps(2);
    EXPECT_TRUE(onOff->IsAnimating()) << "it plays through its start";
    // With the two steps before it, this takes the animation past its start period, with no
    // activator in reach.
    _world->RunFor(2.1f, Tick);
    EXPECT_FALSE(onOff->IsAnimating()) << "nothing near: it sleeps";

    // Both activators wait at 20, well outside the radius of 2, while the player stands in the
    // middle of the zone from the beginning.
    GameObject* first = Visitor("Activator", 1, 20.0f, "First");
    GameObject* second = Visitor("Activator", 1, 20.0f, "Second");
    GameObject* bystander = Visitor("Player", 1, 0.0f, "Player");
    Steps(2);
    EXPECT_FALSE(onOff->IsAnimating()) << "only the activator layer wakes it";
    MoveTo(first, 0.0f);
    // At 0.5 the second is inside the radius too, and it stays there while the first one leaves.
    MoveTo(second, 0.5f);
    Steps(2);
    EXPECT_TRUE(onOff->IsAnimating());
    MoveTo(first, 20.0f);
    Steps(2);
    EXPECT_FALSE(onOff->IsAnimating()) << "the first to leave switches it off, the second still inside";
    (void)bystander;
}

TEST_F(ObjectTriggersTest, AnActivatorPresentAtTheEndOfTheStartKeepsItAwake) {
    GameObject* piece = Build(R"({"name": "Mill", "layer": "Trigger", "components": [
        {"type": "AnimationPlayer"}, {"type": "AnimatorController"},
        {"type": "SphereCollider", "_radius": 2, "_isTrigger": true},
        {"type": "TriggerAnimatorOnOff", "_animator": {"ref": ".", "component": "AnimatorController"}}]})");
    Visitor("Activator", 1, 0.5f);
    // Slightly later than the moment at which the test above finds an empty zone asleep, so still
    // animating here is due to the activator.
    _world->RunFor(2.2f, Tick);
    EXPECT_TRUE(piece->GetComponent<Triggers::TriggerAnimatorOnOff>()->IsAnimating());
}

// The relay takes a finished raycast hit, so the test casts its own ray and needs neither a camera
// nor touch input.
TEST_F(ObjectTriggersTest, ATapOnATargetsShapeActivatesItAndRunsItsActions) {
    Build(R"({"name": "Button", "components": [{"type": "BoxCollider"},
        {"type": "RaycastInteractionEvent", "OnActivation": [
            {"target": {"ref": "Lamp"}, "component": "GameObject", "method": "SetActive", "args": [false]}]}],
        "children": [{"name": "Lamp", "position": [0, 5, 0]}]})");
    GameObject* lamp = GetWorld().Find("Button/Lamp");
    auto* target = GetWorld().Find("Button")->GetComponent<Triggers::RaycastInteractionEvent>();
    int activated = 0;
    target->OnActivated.Add([&] { ++activated; });
    Steps(1);

    RaycastHit hit;
    // The ray starts 5 units in front of the button and runs 10 along z, through the box at the
    // origin; the lamp hangs 5 units higher, out of its way.
    ASSERT_TRUE(Physics(GetWorld()).Raycast({0, 0, -5}, {0, 0, 1}, hit, 10.0f));
    EXPECT_TRUE(Triggers::TapInteractionRelay::ActivateAt(hit));
    EXPECT_EQ(activated, 1);
    EXPECT_FALSE(lamp->ActiveSelf()) << "the scene actions ran after the event";

    RaycastHit ground;
    // Placed at x 20, away from the button, so the second ray meets only a shape that has no
    // target.
    StaticBox("Wall", {20, 0, 0}, {1, 1, 1});
    Steps(1);
    ASSERT_TRUE(Physics(GetWorld()).Raycast({20, 0, -5}, {0, 0, 1}, ground, 10.0f));
    EXPECT_FALSE(Triggers::TapInteractionRelay::ActivateAt(ground)) << "a shape without a target";
}

}  // namespace
}  // namespace Testing
