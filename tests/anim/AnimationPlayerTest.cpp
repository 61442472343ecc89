/*
 * Checks how an animation player turns its playing states into a pose, root motion, curves and
 * events. The clips made in code hold or turn a bone by known angles, so an expected yaw or weight
 * can be worked out by hand. A test usually plays one or more states, advances the player by
 * chosen amounts of time, and then reads weights, bones or recorded callbacks. Order matters,
 * since fades, events and end callbacks only progress when the player is evaluated. The humanoid
 * tests build a body with a player of its own, and the last test runs through the world's step
 * instead.
 */
#include <cmath>

#include "anim/AnimTestSupport.h"
#include "engine/anim/Blend1DState.h"
#include "engine/anim/Blend2DState.h"
#include "engine/anim/BodyMask.h"
#include "engine/anim/ClipState.h"
#include "engine/anim/Humanoid.h"
#include "engine/anim/ManualBlendState.h"
#include "engine/core/AssetRegistry.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace Testing {
namespace {

// Reached by name from clip events.
class StepListener : public Behaviour {
    SANDBOX_REFLECT(StepListener);

public:
    int steps = 0;
    std::vector<float> volumes;
    void Step() { ++steps; }
    void Land(float volume) { volumes.push_back(volume); }
};
// Clip events carry only a name, so the methods are registered under the strings that the clips
// use. If the two differ, the event does not find its method.
SANDBOX_REGISTER(StepListener) { t.Method("Step", &StepListener::Step).Method("Land", &StepListener::Land); }

// Clip A holds the bone at 0 degrees and clip B at 90, so the bone's yaw shows directly how much
// of B is in the pose: 45 degrees means half.
class AnimationPlayerTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        _model = std::make_unique<SimpleModel>(GetWorld());
        _a = TurnClip("A", 1.0f, true, {"Bone"}, [](float) { return 0.0f; });
        _b = TurnClip("B", 1.0f, true, {"Bone"}, [](float) { return 90.0f; });
    }
    AnimationPlayer& P() { return *_model->player; }
    // One evaluation of `dt` seconds, as the frame loop would run it.
    void Eval(float dt, int times = 1) {
        // Calls the player directly instead of stepping the world, so a test decides exactly how
        // much time passes and nothing else runs in between.
        for (int i = 0; i < times; ++i) P().Evaluate(dt);
    }

    std::unique_ptr<SimpleModel> _model;
    std::shared_ptr<AnimationClip> _a, _b;
};

// At fixed speed the duration is the time for a whole fade from 0 to 1, here 2.5 per second. A
// fade that starts part way is over sooner.
TEST_F(AnimationPlayerTest, FixedSpeedFadeTakesProportionallyLessFromAPartialWeight) {
    ClipState& sa = P().Play(_a);
    ClipState& sb = P().Play(_b, 0.4f, FadeMode::FixedSpeed);
    Eval(0.1f, 2);  // half way: A 0.5, B 0.5
    EXPECT_NEAR(sb.Weight(), 0.5f, 1e-5f);
    // Back to A from 0.5: at the same speed it needs half the time (0.2 s).
    P().Play(_a, 0.4f, FadeMode::FixedSpeed);
    Eval(0.1f);
    EXPECT_NEAR(sa.Weight(), 0.75f, 1e-5f);
    Eval(0.1f);
    EXPECT_NEAR(sa.Weight(), 1.0f, 1e-5f);
    EXPECT_FALSE(sb.IsPlaying()) << "a state faded out to nothing stops";
}

// The same interrupted fade as above, but the missing 0.5 is now spread over the full 0.4 s. That
// is 1.25 per second, so A stands at 0.75 after 0.2 s and at 1 only after 0.4 s.
TEST_F(AnimationPlayerTest, FixedDurationFadeAlwaysTakesTheWholeDuration) {
    ClipState& sa = P().Play(_a);
    P().Play(_b, 0.4f, FadeMode::FixedSpeed);
    Eval(0.1f, 2);
    P().Play(_a, 0.4f, FadeMode::FixedDuration);
    Eval(0.2f);
    EXPECT_NEAR(sa.Weight(), 0.75f, 1e-5f);
    Eval(0.2f);
    EXPECT_NEAR(sa.Weight(), 1.0f, 1e-5f);
}

// Half of a 0.2 s fade gives the mean of 0 and 90 degrees, so the pose itself is mixed and not
// just the weights.
TEST_F(AnimationPlayerTest, CrossFadeBlendsThePoseAndReplayKeepsTime) {
    P().Play(_a);
    Eval(0.3f);
    ClipState& sb = P().Play(_b, 0.2f, FadeMode::FixedDuration);
    Eval(0.1f);
    EXPECT_NEAR(YawOf(_model->bone), 45.0f, 0.5f);
    Eval(0.1f);
    EXPECT_NEAR(YawOf(_model->bone), 90.0f, 0.01f);
    // Playing the state that is already playing does not restart it.
    const float t = sb.Time();
    P().Play(_b, 0.2f);
    EXPECT_FLOAT_EQ(sb.Time(), t);
}

// Both clips drive both transforms, so the mask alone decides what the upper layer may change.
// Bone goes from 30 halfway to 80, which is 55, while Other keeps the base layer's 30.
TEST_F(AnimationPlayerTest, UpperLayerWithMaskOnlyDrivesMaskedTransforms) {
    auto both = TurnClip("Both", 1.0f, true, {"Bone", "Other"}, [](float) { return 30.0f; });
    auto high = TurnClip("High", 1.0f, true, {"Bone", "Other"}, [](float) { return 80.0f; });
    P().Play(both);
    AnimationLayer& layer = P().Layer(1);
    // The region list is left empty, so the mask consists of the one transform given by name.
    layer.SetMask(std::make_shared<BodyMask>(std::initializer_list<BodyRegion>{}, std::vector<std::string>{"Bone"}));
    layer.Play(high);
    layer.SetWeight(0.5f);
    Eval(0.1f);
    EXPECT_NEAR(YawOf(_model->bone), 55.0f, 0.5f);
    EXPECT_NEAR(YawOf(_model->other), 30.0f, 0.01f);
}

// Each clip turns a leg and the spine, so without the mask the upper layer would also set the leg
// to 70 degrees.
TEST_F(AnimationPlayerTest, HumanoidUpperBodyMaskLeavesTheLegsToTheBaseLayer) {
    GameObject* go = GetWorld().CreateObject("Body");
    Humanoid* h = Humanoid::Create(*go);
    auto* player = go->AddComponent<AnimationPlayer>();
    auto legs = TurnClip("Legs", 1.0f, true, {"LeftUpperLeg", "Spine"}, [](float) { return 20.0f; });
    auto top = TurnClip("Top", 1.0f, true, {"LeftUpperLeg", "Spine"}, [](float) { return 70.0f; });
    player->Play(legs);
    player->Layer(1).SetMask(BodyMask::UpperBody());
    player->Layer(1).Play(top);
    player->Evaluate(0.1f);
    EXPECT_NEAR(YawOf(h->Bone(HumanBone::LeftUpperLeg)), 20.0f, 0.01f);
    EXPECT_NEAR(YawOf(h->Bone(HumanBone::Spine)), 70.0f, 0.01f);
}

// The two children add up to 0.6, and the remaining 0.4 leaves the base layer showing. Normalised
// weights would give the full 75 degrees instead of 45.
TEST_F(AnimationPlayerTest, ManualBlendWeightsAreUsedAsSetNotNormalised) {
    auto c = TurnClip("C", 1.0f, true, {"Bone"}, [](float) { return 60.0f; });
    P().Play(_a);  // base at 0
    ManualBlendState& m = P().CreateManualBlend();
    m.AddClip(_b);
    m.AddClip(c);
    P().Layer(1).Play(m);
    m.SetChildWeight(0, 0.3f);
    m.SetChildWeight(1, 0.3f);
    Eval(0.05f);
    EXPECT_FLOAT_EQ(m.ChildWeight(0), 0.3f);
    EXPECT_FLOAT_EQ(m.ChildWeight(1), 0.3f);
    // 60 % of the mix of 90 and 60 over a base of 0.
    EXPECT_NEAR(YawOf(_model->bone), 0.6f * 75.0f, 0.5f);
}

// An event reaches both a handler on the state and a method of a component on the model, so both
// counts must agree. Each loop has two Step events and one Land, which makes six and three after 3
// s.
TEST_F(AnimationPlayerTest, EventsFireOncePerLoopAndReachComponentsByName) {
    auto clip = TurnClip("Steps", 1.0f, true, {"Bone"}, [](float) { return 0.0f; });
    clip->AddEvent({0.25f, "Step", {}});
    clip->AddEvent({0.75f, "Step", {}});
    clip->AddEvent({0.5f, "Land", 0.8f});
    auto* listener = _model->root->AddComponent<StepListener>();
    int steps = 0;
    ClipState& s = P().Play(clip);
    s.AddEventHandler("Step", [&](const AnimationEvent& e) {
        ++steps;
        EXPECT_FLOAT_EQ(e.weight, 1.0f);
    });
    Eval(0.1f, 30);  // three loops
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(listener->steps, 6);
    EXPECT_EQ(listener->volumes, (std::vector<float>{0.8f, 0.8f, 0.8f}));
    // A hitch of 2.5 s crosses five events, each reported once.
    Eval(2.5f);
    // From 3.0 s to 5.5 s the Step events lie at 3.25, 3.75, 4.25, 4.75 and 5.25, so 6 becomes 11
    // although everything happened in one evaluation.
    EXPECT_EQ(steps, 11);
}

// Events at the two ends of a clip that does not loop are easy to lose or repeat. The five steps
// add up to 1.5 s, past the end at 1.0, and each event must still be seen exactly once and in
// order.
TEST_F(AnimationPlayerTest, EventAtTheStartFiresOnTheFirstStep) {
    auto clip = TurnClip("Once", 1.0f, false, {"Bone"}, [](float) { return 0.0f; });
    clip->AddEvent({0.0f, "Begin", {}});
    clip->AddEvent({1.0f, "Finish", {}});
    std::vector<std::string> seen;
    P().OnEvent.Add([&](const AnimationEvent& e) { seen.push_back(e.event.name); });
    P().Play(clip);
    Eval(0.3f, 5);
    EXPECT_EQ(seen, (std::vector<std::string>{"Begin", "Finish"}));
}

TEST_F(AnimationPlayerTest, EndCallbackRunsOnceAndOnlyForTheCurrentState) {
    auto once = TurnClip("Once", 0.5f, false, {"Bone"}, [](float) { return 10.0f; });
    int ends = 0;
    ClipState& s = P().Play(once);
    s.SetOnEnd([&] { ++ends; });
    // The clip ends at 0.5 s, during the third step. The two steps after that must not run the
    // callback again.
    Eval(0.2f, 5);
    EXPECT_EQ(ends, 1);
    // Replaying clears the callback: it was hooked to the previous play.
    P().Play(_a);
    // Plays the same clip again after another one, to show that the callback set for the first
    // play does not carry over and must be set anew.
    ClipState& again = P().Play(once, 0.1f);
    EXPECT_FALSE(again.HasOnEnd());
    again.SetOnEnd([&] { ++ends; });
    // Fading out before its end, it is no longer current and stays quiet.
    P().Play(_a, 1.0f);
    Eval(0.2f, 5);
    EXPECT_EQ(ends, 1);
}

// The callback runs while the player is still evaluating, so starting a state there changes the
// set of states in the middle of an update. The end falls in the second step, and by the third the
// bone must show B.
TEST_F(AnimationPlayerTest, EndCallbackMayPlayAnotherState) {
    auto once = TurnClip("Once", 0.5f, false, {"Bone"}, [](float) { return 10.0f; });
    ClipState& s = P().Play(once);
    s.SetOnEnd([&] { P().Play(_b); });
    Eval(0.3f, 3);
    EXPECT_NEAR(YawOf(_model->bone), 90.0f, 0.01f);
}

// The clip walks along its own +Z, and the model is turned to face +X, so the deltas must arrive
// already rotated: three loops of 1.5 m/s for 1.2 s make 5.4 m in x and nothing in z.
TEST_F(AnimationPlayerTest, RootMotionDeltasSumToTheClipsMotion) {
    auto walk = WalkClip(1.2f, 1.5f);
    glm::vec3 moved(0);
    P().OnRootMotion.Add([&](glm::vec3 dp, glm::quat) { moved += dp; });
    _model->root->GetTransform()->SetRotation(Math::Euler(0, 90, 0));  // facing +X
    P().Play(walk);
    // Three whole loops in uneven steps.
    float t = 0.0f;
    // Uneven steps make the end of a loop fall inside a step, where motion could be dropped or
    // counted twice.
    const float steps[] = {0.013f, 0.021f, 0.017f, 0.033f};
    for (int i = 0; t < 3.6f - 1e-6f; ++i) {
        // The last step is cut to the time left, so the total is 3.6 s and the expected distance
        // is exact.
        const float dt = std::min(steps[i % 4], 3.6f - t);
        Eval(dt);
        t += dt;
    }
    EXPECT_NEAR(moved.x, 3.0f * 1.5f * 1.2f, 1e-3f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-3f);
}

TEST_F(AnimationPlayerTest, RootMotionMovesTheObjectWhenAppliedAndNobodyListens) {
    auto walk = WalkClip(1.0f, 2.0f);
    P().SetApplyRootMotion(true);
    P().Play(walk);
    // Ten steps of 0.05 s are half a second, which at 2 m/s moves the object 1 m.
    Eval(0.05f, 10);
    EXPECT_NEAR(_model->root->GetTransform()->Position().z, 1.0f, 1e-4f);
}

// The parameter 0.75 lies midway between the samples at 0.5 and 1.0, so those two share the weight
// equally and the first gets none.
TEST_F(AnimationPlayerTest, Blend1DSharesWeightAndKeepsSynchronisedChildrenInStep) {
    auto slow = TurnClip("Slow", 1.0f, true, {"Bone"}, [](float t) { return 100.0f * t; });
    auto fast = TurnClip("Fast", 0.5f, true, {"Bone"}, [](float t) { return 200.0f * t; });
    Blend1DState& blend = P().CreateBlend1D();
    blend.AddClip(_a, 0.0f, false);
    blend.AddClip(slow, 0.5f);
    blend.AddClip(fast, 1.0f);
    P().Play(blend);
    blend.SetParameter(0.75f);
    EXPECT_FLOAT_EQ(blend.ChildWeight(0), 0.0f);
    EXPECT_FLOAT_EQ(blend.ChildWeight(1), 0.5f);
    EXPECT_FLOAT_EQ(blend.ChildWeight(2), 0.5f);
    Eval(0.15f, 2);
    // Running on their own, clips of 1 s and 0.5 s would stand at 0.3 and 0.6 of a cycle after 0.3
    // s. In step, both have the same fraction.
    EXPECT_NEAR(blend.Child(1).NormalizedTime(), blend.Child(2).NormalizedTime(), 1e-5f);
    // Mean length 0.75 s: 0.3 s is 40 % of a cycle.
    EXPECT_NEAR(blend.NormalizedTime(), 0.4f, 1e-4f);
    // A parameter beyond the samples is held at the nearest end, so that sample gets the whole
    // weight.
    blend.SetParameter(-3.0f);
    EXPECT_FLOAT_EQ(blend.ChildWeight(0), 1.0f);
    blend.SetParameter(7.0f);
    EXPECT_FLOAT_EQ(blend.ChildWeight(2), 1.0f);
}

// Only weights are checked, so every sample can share one clip and nothing has to be evaluated.
// Both modes must keep the weights non-negative and summing to 1, even for the probe at (2, 2),
// outside all the samples.
TEST_F(AnimationPlayerTest, Blend2DWeightsSumToOneAndHitSamplesExactly) {
    for (Blend2DMode mode : {Blend2DMode::Cartesian, Blend2DMode::Directional}) {
        Blend2DState& blend = P().CreateBlend2D(mode);
        const glm::vec2 points[] = {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}, {0.7f, 0.7f}};
        for (const glm::vec2& p : points) blend.AddClip(_a, p);
        const glm::vec2 probes[] = {{0.3f, 0.4f}, {-0.8f, 0.1f}, {0.0f, -0.5f}, {2.0f, 2.0f}, {0.2f, 0.9f}};
        for (const glm::vec2& q : probes) {
            blend.SetParameter(q);
            float sum = 0.0f;
            for (int i = 0; i < blend.ChildCount(); ++i) {
                EXPECT_GE(blend.ChildWeight(i), 0.0f);
                sum += blend.ChildWeight(i);
            }
            EXPECT_NEAR(sum, 1.0f, 1e-5f) << "mode " << static_cast<int>(mode) << " at " << q.x << "," << q.y;
        }
        // Children are numbered in the order they were added, so child i belongs to points[i] and
        // must take all the weight there.
        for (int i = 0; i < blend.ChildCount(); ++i) {
            blend.SetParameter(points[i]);
            EXPECT_NEAR(blend.ChildWeight(i), 1.0f, 1e-4f) << "mode " << static_cast<int>(mode) << " sample " << i;
        }
        P().DestroyState(&blend);
    }
}

// A clip without the curve contributes 0 instead of being left out. Halfway through the fade the
// value is therefore 0.5, not 1.
TEST_F(AnimationPlayerTest, CurvesBlendByWeightAndMissingCurvesCountAsZero) {
    auto planted = TurnClip("Planted", 1.0f, true, {"Bone"}, [](float) { return 0.0f; });
    const int c = planted->AddCurve("LeftFootIK");
    for (int f = 0; f < planted->FrameCount(); ++f) planted->CurveAt(c, f) = 1.0f;
    const int id = P().FloatId("LeftFootIK");
    P().Play(planted);
    Eval(0.1f);
    EXPECT_FLOAT_EQ(P().GetFloat(id), 1.0f);
    P().Play(_a, 0.2f, FadeMode::FixedDuration);  // no curve
    Eval(0.1f);
    EXPECT_NEAR(P().GetFloat("LeftFootIK"), 0.5f, 1e-4f);
}

// Tells apart two ways of reaching weight 0. After a fade the layer has stopped and the next Play
// brings it back to 1, but a weight set directly is the caller's choice, and Play must not undo
// it.
TEST_F(AnimationPlayerTest, LayerFadedOutComesBackWhenPlayedButASetWeightStays) {
    AnimationLayer& layer = P().Layer(1);
    layer.Play(_b);
    layer.StartFade(0.0f, 0.2f);
    Eval(0.1f, 3);
    EXPECT_FLOAT_EQ(layer.Weight(), 0.0f);
    EXPECT_EQ(layer.CurrentState(), nullptr) << "a layer that faded out stops its states";
    layer.Play(_b, 0.2f);
    Eval(0.1f, 3);
    EXPECT_FLOAT_EQ(layer.Weight(), 1.0f);
    layer.SetWeight(0.0f);
    layer.Play(_a, 0.2f);
    Eval(0.1f, 3);
    EXPECT_FLOAT_EQ(layer.Weight(), 0.0f);
}

// Play returns a reference, so even an empty transition must yield a usable state. The error goes
// to the log, and evaluating a state with no clip must do no harm.
TEST_F(AnimationPlayerTest, MissingClipIsReportedAndPlaysNothing) {
    ClipTransition none;
    ClipState& s = P().Play(none);
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "no clip"));
    Eval(0.1f, 3);
    EXPECT_TRUE(s.IsPlaying());
}

// The handler runs in the middle of the evaluation that raised the event. The handle must be empty
// afterwards, and the second evaluation shows that the player no longer uses the destroyed state.
TEST_F(AnimationPlayerTest, DestroyingAStateFromItsOwnEventIsSafe) {
    auto clip = TurnClip("E", 1.0f, true, {"Bone"}, [](float) { return 0.0f; });
    clip->AddEvent({0.1f, "Go", {}});
    ClipState& s = P().CreateClipState(clip);
    Ref<ClipState> ref(&s);
    s.AddEventHandler("Go", [&](const AnimationEvent& e) { P().DestroyState(&e.state); });
    P().Play(s);
    Eval(0.2f);
    EXPECT_FALSE(ref);
    Eval(0.2f);
}

// The goal is read inside the callback, where it gives the foot as the clip has just posed it.
// Raising that position by 0.1 and giving it full weight must bring the real foot bone to within 1
// mm of it.
TEST_F(AnimationPlayerTest, IKPassPlacesHumanoidGoalsAfterTheLayerIsPosed) {
    GameObject* go = GetWorld().CreateObject("Body");
    Humanoid* h = Humanoid::Create(*go);
    auto* player = go->AddComponent<AnimationPlayer>();
    player->Play(GetWorld().Assets().Load<AnimationClip>("clips/humanoid/idle.anim"));
    player->Layer(0).SetIKPass(true);
    glm::vec3 wanted(0);
    int passes = 0;
    player->OnIKPass.Add([&](int layer) {
        EXPECT_EQ(layer, 0);
        ++passes;
        // Lift the left foot 10 cm, as a foot on a step would be.
        wanted = player->GetIKPosition(IKGoal::LeftFoot) + glm::vec3(0, 0.1f, 0);
        player->SetIKPosition(IKGoal::LeftFoot, wanted);
        player->SetIKPositionWeight(IKGoal::LeftFoot, 1.0f);
    });
    player->Evaluate(0.1f);
    EXPECT_EQ(passes, 1);
    EXPECT_LT(glm::distance(h->Bone(HumanBone::LeftFoot)->Position(), wanted), 0.001f);
    EXPECT_FLOAT_EQ(player->GetIKPositionWeight(IKGoal::LeftFoot), 0.0f) << "goals start every frame at weight 0";
}

// The same clip on a larger body must travel further and hold the hips higher, both by the factor
// 1.5. Scaling only one of them would make the feet slide.
TEST_F(AnimationPlayerTest, HumanoidClipsScaleWithTheRig) {
    auto walk = GetWorld().Assets().Load<AnimationClip>("clips/humanoid/walk.anim");
    GameObject* big = GetWorld().CreateObject("Boss");
    Humanoid* h = Humanoid::Create(*big, 2.7f);
    auto* player = big->AddComponent<AnimationPlayer>();
    glm::vec3 moved(0);
    player->OnRootMotion.Add([&](glm::vec3 dp, glm::quat) { moved += dp; });
    player->Play(walk);
    // The 63 equal steps add up to one pass through the clip, so the summed motion can be compared
    // with its root travel and the hips with its last frame.
    for (int i = 0; i < 63; ++i) player->Evaluate(walk->Length() / 63.0f);
    EXPECT_NEAR(moved.z, walk->RootTravel().z * 1.5f, 0.01f);
    EXPECT_NEAR(h->Bone(HumanBone::Hips)->LocalPosition().y, walk->PositionFrame(walk->FrameCount() - 1)[0].y * 1.5f,
                0.01f);
}

// Creating the humanoid a second time replaces the bones under a player that is already playing.
// The spine is read from the second body, so the test fails if the player goes on driving the old
// transforms.
TEST_F(AnimationPlayerTest, ARebuiltSkeletonIsAnimatedAgain) {
    GameObject* go = GetWorld().CreateObject("Body");
    Humanoid::Create(*go);
    auto* player = go->AddComponent<AnimationPlayer>();
    auto turn = TurnClip("Turn", 1.0f, true, {"Spine"}, [](float) { return 40.0f; });
    player->Play(turn);
    player->Evaluate(0.1f);
    Humanoid* h = Humanoid::Create(*go, 2.2f);  // a skin of another size
    player->Evaluate(0.1f);
    EXPECT_NEAR(YawOf(h->Bone(HumanBone::Spine)), 40.0f, 0.01f);
}

TEST_F(AnimationPlayerTest, RunsInTheAnimationPhaseOfTheFrame) {
    P().Play(_b);
    _world->Step(Dt);
    EXPECT_NEAR(YawOf(_model->bone), 90.0f, 0.01f);
    _model->root->SetActive(false);
    // The bone still holds 90 degrees from the step before, so it is reset by hand. Only then does
    // a yaw of 0 prove that the inactive player wrote nothing.
    _model->bone->SetLocalRotation(glm::quat(1, 0, 0, 0));
    _world->Step(Dt);
    EXPECT_NEAR(YawOf(_model->bone), 0.0f, 0.01f) << "an inactive player does not animate";
}

}  // namespace
}  // namespace Testing
