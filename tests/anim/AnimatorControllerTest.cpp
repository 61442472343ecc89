/*
 * Drives an AnimatorController on a bot built in a test world and checks which state it ends up
 * in. The fixture loads one graph asset, and the tests then set parameters, advance the world with
 * Step or RunFor, and read the state back, since a parameter change is looked at only after the
 * world has moved on. The last test leaves that controller alone and feeds faulty graph text
 * through reflection and OnLoaded, expecting an error that points at the faulty part.
 */
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Blend1DState.h"
#include "engine/anim/Humanoid.h"
#include "engine/core/AssetRegistry.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace Testing {
namespace {

class AnimatorControllerTest : public TestWorld {
protected:
    // The base SetUp comes first because the rest uses its world, and the bot has its humanoid
    // before the controller is added. A failed ASSERT here makes gtest skip the test body, so the
    // tests can use the controller without checking the graph again.
    void SetUp() override {
        TestWorld::SetUp();
        GameObject* bot = GetWorld().CreateObject("Bot");
        Humanoid::Create(*bot);
        _controller = bot->AddComponent<AnimatorController>();
        _controller->SetGraph(GetWorld().Assets().Load<AnimatorGraph>("clips/animators/bot.json"));
        ASSERT_TRUE(_controller->Graph());
    }
    AnimatorController* _controller = nullptr;
};

TEST_F(AnimatorControllerTest, BotGraphFollowsItsParameters) {
    EXPECT_EQ(_controller->CurrentStateName(), "Locomotion");
    _controller->SetFloat("Movement", 0.75f);
    Step();
    auto* blend = dynamic_cast<Blend1DState*>(_controller->CurrentState());
    ASSERT_NE(blend, nullptr);
    // Child indices start at zero: at 0.75 the second and third children share the blend evenly.
    EXPECT_FLOAT_EQ(blend->ChildWeight(1), 0.5f);
    EXPECT_FLOAT_EQ(blend->ChildWeight(2), 0.5f);

    _controller->SetTrigger("Jump");
    Step();
    EXPECT_EQ(_controller->CurrentStateName(), "Jump");
    EXPECT_FALSE(_controller->GetBool("Jump")) << "a trigger is spent by the transition that used it";
    RunFor(1.2f);
    EXPECT_EQ(_controller->CurrentStateName(), "Locomotion") << "the jump leaves at its exit time";

    _controller->SetBool("ShootPosition", true);
    Step();
    EXPECT_EQ(_controller->CurrentStateName(), "Shoot");
    // Unlike the trigger above, a bool keeps its value, so the test clears it to let the state go.
    _controller->SetBool("ShootPosition", false);
    Step();
    EXPECT_EQ(_controller->CurrentStateName(), "Locomotion");
}

TEST_F(AnimatorControllerTest, SwitchedOffItHoldsThePoseAndStandsUpWhenBack) {
    Transform* hips = _controller->GetComponent<Humanoid>()->Bone(HumanBone::Hips);
    Step(5);
    _controller->SetEnabled(false);
    EXPECT_FALSE(_controller->Player()->Enabled());
    // Moved only after the switch-off: a player still writing its pose during the next five steps
    // would overwrite this height.
    hips->SetLocalPosition({0, 0.2f, 0});  // a ragdoll moved it
    Step(5);
    EXPECT_FLOAT_EQ(hips->LocalPosition().y, 0.2f);
    _controller->SetEnabled(true);
    _controller->SetTrigger("StandUp");
    Step();
    EXPECT_EQ(_controller->CurrentStateName(), "StandUp");
}

TEST_F(AnimatorControllerTest, UnknownNamesAreReportedOnce) {
    _controller->SetFloat("Speeed", 1.0f);
    _controller->SetFloat("Speeed", 2.0f);
    // Two calls with the same unknown name must give one warning. The count is read before Play
    // adds its own message.
    EXPECT_EQ(_log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(_log.Contains("Speeed"));
    _controller->Play("Dance");
    EXPECT_TRUE(_log.Contains("Dance"));
    EXPECT_EQ(_controller->CurrentStateName(), "Locomotion");
}

TEST_F(AnimatorControllerTest, BadGraphsAreRejectedWithTheirField) {
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"states": []})", "states"},
        {R"({"states": [{"name": "A"}]})", "clip or a blend"},
        {R"({"states": [{"name": "A", "clip": "clips/humanoid/idle.anim"}], "defaultState": "B"})", "defaultState"},
        {R"({"states": [{"name": "A", "clip": "clips/humanoid/idle.anim"}],
             "transitions": [{"from": "A", "to": "C", "exitTime": 1}]})",
         "transitions[0]: to"},
        {R"({"states": [{"name": "A", "clip": "clips/humanoid/idle.anim"}],
             "transitions": [{"from": "Any", "to": "A", "conditions": [{"parameter": "Go"}]}]})",
         "Go"},
        {R"({"parameters": [{"name": "M"}], "states": [{"name": "A", "blend": {"parameter": "X",
             "children": [{"clip": "clips/humanoid/idle.anim"}]}}]})",
         "blend.parameter"},
    };
    // A graph may be refused in two ways: ReadFields throws a LoadError, or it succeeds and
    // OnLoaded returns false with the reason. Both paths leave their text in error, so one search
    // serves them; a graph that passed both would leave it empty and fail there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        AnimatorGraph graph;
        LoadContext ctx("asset test.json");
        ctx.assets = &GetWorld().Assets();
        std::string error;
        try {
            ReadFields(*TypeRegistry::Find(typeid(AnimatorGraph)), &graph, Json::parse(c.json), ctx);
            EXPECT_FALSE(graph.OnLoaded(error));
        } catch (const LoadError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace Testing
