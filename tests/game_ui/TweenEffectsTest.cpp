// The tweened HUD effects: a pulse's length, the press-then-act button, panels that scale in
// and out, and the passing-player show/hide volume.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "game/ui/PulseScale.h"
#include "game/ui/ScaleButton.h"
#include "game/ui/TriggerShowHide.h"
#include "game/ui/TweenShowHideScale.h"
#include "game/ui/WindowStartScale.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace Testing {
namespace {

// Each test builds a small object from JSON, starts an effect by a call, a click or a collider
// entering a zone, and then advances the world by frames. Lengths are checked by sampling before
// and after the expected moment. Several tests start one effect while another still runs, since
// both act on the same scale or active flag.
class TweenEffectsTest : public TestWorld {
protected:
    // A build error is recorded with EXPECT because gtest's ASSERT macros return without a value
    // and can't be used in a function that returns a pointer. The test goes on with null, so the
    // JSON has to be valid.
    GameObject* Build(const std::string& json) {
        std::string error;
        GameObject* go = SceneLoader::BuildObject(GetWorld(), nlohmann::json::parse(json), "test.json", error);
        EXPECT_NE(go, nullptr) << error;
        return go;
    }
};

TEST_F(TweenEffectsTest, APulseLastsTwentyFramesAtSixtyAndPutsTheScaleBack) {
    GameObject* go = Build(R"({"name": "Offer", "components": [
        {"type": "PulseScale", "_pulseCurve": [[0, 0], [0.5, 1], [1, 0]]}]})");
    auto* pulse = go->GetComponent<PulseScale>();
    Step(2);
    EXPECT_EQ(go->GetTransform()->LocalScale(), glm::vec3(1.0f)) << "idle";
    pulse->DoPulse();
    float peak = 0.0f;
    // Nineteen frames must leave the pulse running and the twentieth must end it, which is 20/60
    // or about 0.33 s.
    for (int frame = 1; frame <= 19; ++frame) {
        Step();
        ASSERT_TRUE(pulse->IsPulsed()) << "frame " << frame;
        peak = std::max(peak, go->GetTransform()->LocalScale().x);
    }
    // The curve peaks at 1 halfway, so the largest scale is one plus the whole Amplitude. The
    // tolerance allows for frames that miss the exact middle.
    EXPECT_NEAR(peak, 1.0f + PulseScale::Amplitude, 0.02f);
    Step();
    EXPECT_FALSE(pulse->IsPulsed()) << "the 20th frame ends it";
    Step();
    EXPECT_EQ(go->GetTransform()->LocalScale(), glm::vec3(1.0f));
}

TEST_F(TweenEffectsTest, TwoClicksWithinTheDelayRunTheActionsTwiceEachAfterItsOwnClick) {
    GameObject* go = Build(R"({"name": "Play", "components": [{"type": "Button"}, {"type": "ScaleButton"}]})");
    auto* button = go->GetComponent<ScaleButton>();
    std::vector<float> ranAt;
    button->OnPressedEvent.Add([&] { ranAt.push_back(GetWorld().GetClock().GetTime()); });
    Step();
    const float first = GetWorld().GetClock().GetTime();
    go->GetComponent<Button>()->OnClick.Invoke();
    Step(6);  // 0.1 s
    const float second = GetWorld().GetClock().GetTime();
    go->GetComponent<Button>()->OnClick.Invoke();
    EXPECT_TRUE(button->IsPressed());
    // Nothing has run 0.1 s after the first click, so the second click really falls within the
    // first one's delay.
    EXPECT_TRUE(ranAt.empty());
    RunFor(0.5f);
    ASSERT_EQ(ranAt.size(), 2u);
    // An action can only run on a frame, so it may come up to one frame late; the other half frame
    // absorbs rounding.
    EXPECT_NEAR(ranAt[0] - first, ScaleButton::ActionDelay, 1.5f * Dt);
    EXPECT_NEAR(ranAt[1] - second, ScaleButton::ActionDelay, 1.5f * Dt);
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(TweenEffectsTest, AShowDuringTheHideKeepsTheHolderOnAndScalesBackIn) {
    GameObject* window = Build(R"({"name": "Window", "scale": [2, 2, 1], "components": [
        {"type": "TweenShowHideScale", "_duration": 0.5, "_holderGO": {"ref": "."}}]})");
    auto* panel = window->GetComponent<TweenShowHideScale>();
    EXPECT_FALSE(window->ActiveSelf()) << "hidden at start by default";
    // The scale to return to is the authored one, so showing must end at 2 and not at 1.
    EXPECT_EQ(panel->DefaultScale(), glm::vec3(2, 2, 1));

    panel->Show();
    RunFor(0.6f);
    EXPECT_TRUE(window->ActiveSelf());
    EXPECT_NEAR(window->GetTransform()->LocalScale().x, 2.0f, 1e-4f);

    panel->Hide();
    // Half of the 0.5 s hide, so the scale is caught between 2 and 0 when Show interrupts it.
    RunFor(0.25f);
    const float midway = window->GetTransform()->LocalScale().x;
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 2.0f);
    panel->Show();
    // The hide had 0.25 s left, so had it survived, it would have switched the window off well
    // before this second is over.
    RunFor(1.0f);
    EXPECT_TRUE(window->ActiveSelf()) << "the stopped hide never switches the holder off";
    EXPECT_NEAR(window->GetTransform()->LocalScale().x, 2.0f, 1e-4f);

    panel->Hide();
    RunFor(0.6f);
    EXPECT_FALSE(window->ActiveSelf());
}

// Both components drive the same scale and both have to run on real time. On the game's clock,
// which stands still here, neither would get past its start.
TEST_F(TweenEffectsTest, AWindowShownAtStartScalesInAndHoldsTheGameStillPopsIn) {
    GetWorld().GetClock().SetTimeScale(0.0f);  // a menu holds the game
    GameObject* window = Build(R"({"name": "Pause", "components": [
        {"type": "TweenShowHideScale", "_defaultState": true, "_duration": 0.2},
        {"type": "WindowStartScale", "_curve": [[0, 0], [1, 1]]}]})");
    EXPECT_TRUE(window->ActiveSelf());
    Step(24);  // 0.4 s of real time; the game's clock stands
    EXPECT_NEAR(window->GetTransform()->LocalScale().x, 1.0f, 1e-3f);
    // The scale alone can't tell which component set it, so the curve's own progress is checked as
    // well.
    EXPECT_GE(window->GetComponent<WindowStartScale>()->CurveX(), 1.0f);
}

TEST_F(TweenEffectsTest, OnlyThePlayersLayerShowsAndHidesTheTargets) {
    GameObject* sign = Build(R"({"name": "Sign", "components": [{"type": "TweenShowHideScale", "_duration": 0.1}]})");
    GameObject* zone = Build(R"({"name": "Zone", "layer": "Trigger", "components": [
        {"type": "BoxCollider", "_size": [2, 2, 2], "_isTrigger": true}]})");
    auto* showHide = zone->AddComponent<TriggerShowHide>();
    showHide->targets.emplace_back(sign->GetComponent<TweenShowHideScale>());

    // The visitor appears at the origin, inside the zone's box of two units a side. Being
    // kinematic, it doesn't fall out before the checks.
    auto visitor = [&](const char* layer) {
        GameObject* go = GetWorld().CreateObject(layer);
        go->SetLayer(Layers::NameToLayer(layer));
        go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        go->AddComponent<SphereCollider>()->SetRadius(0.3f);
        return go;
    };
    // The bot stays inside to the end, so the sign must hide when the player leaves although the
    // zone isn't empty.
    GameObject* bot = visitor("Bot");
    RunFor(0.2f);
    EXPECT_FALSE(sign->ActiveSelf()) << "a bot passing changes nothing";
    GameObject* player = visitor("Player");
    RunFor(0.2f);
    EXPECT_TRUE(sign->ActiveSelf());
    // At x = 10 the player is far outside the box, and 0.3 s leaves room for the exit and the 0.1
    // s hide.
    player->GetTransform()->SetPosition({10, 0, 0});
    RunFor(0.3f);
    EXPECT_FALSE(sign->ActiveSelf());
    (void)bot;
}

}  // namespace
}  // namespace Testing
