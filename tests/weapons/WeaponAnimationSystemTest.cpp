// The weapon animation: which aim pose the upper body takes, the cross-fade between pose clips,
// the least aim distance, a weapon without aim poses, and quick aim toggles.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Humanoid.h"
#include "engine/anim/ManualBlendState.h"
#include "engine/ik/AimIK.h"
#include "weapons/ArmedCharacter.h"

using namespace Engine;
using Json = Engine::Json;

namespace {

Json Pose(const char* name, const char* clip, glm::vec3 direction, float yaw, float pitch) {
    Json pose = {
        {"name", name}, {"direction", {direction.x, direction.y, direction.z}}, {"yaw", yaw}, {"pitch", pitch}};
    if (clip) pose["Clip"] = {{"asset", std::string("clips/humanoid/") + clip}};
    return pose;
}

// Takes the poses as a list, so that one pose is a list of one with every compiler (a braced
// single Json would otherwise copy it on some and wrap it on others).
Json Poser(std::initializer_list<Json> poses) {
    Json list = Json::array();
    for (const Json& pose : poses) list.push_back(pose);
    return {{"type", "AimPoser"}, {"angleBuffer", 5}, {"poses", std::move(list)}};
}

class WeaponAnimationTest : public Testing::ArmedCharacter {
protected:
    void Aim() {
        _animation->AimSetEnable(true);
        Step();
    }
    AimIK* PostAim() const { return _world->Find("Character/PostAim")->GetComponent<AimIK>(); }
    AnimationPlayer* Animator() const { return _world->Find("Character/Model")->GetComponent<AnimationPlayer>(); }
    Transform* AimTarget() const { return _world->Find("AimTarget")->GetTransform(); }
    glm::vec3 FirstBone() const { return PostAim()->FirstBone()->Position(); }
    float ChildWeight(int i) const { return _animation->AimingMixer()->ChildWeight(i); }
};

}  // namespace

TEST_F(WeaponAnimationTest, ThePoseIsTheFirstThatAcceptsTheDirectionElseTheLastAndTheClipsCrossFade) {
    Load(Poser({Pose("forward", "aim_rifle_forward.anim", {0, 0, 1}, 40, 40),
                Pose("up", "aim_rifle_up.anim", {0, 1, 1}, 40, 20),
                // Its own limits accept nothing asked below: it is only ever the fallback.
                Pose("down", "aim_rifle_down.anim", {0, -1, 0.2f}, 5, 5)}),
         false, /*preAim=*/false);
    Aim();
    ASSERT_EQ(_animation->AimingMixer()->ChildCount(), 3);
    const glm::vec3 b = FirstBone();
    struct Case {
        const char* what;
        glm::vec3 offset;
        int pose;
    };
    for (const Case& c : {Case{"ahead", {0, 0, 10}, 0}, Case{"up and ahead", {0, 12, 10}, 1},
                          Case{"behind", {0, 0, -10}, 2}, Case{"ahead again", {0.5f, 0, 10}, 0}}) {
        AimTarget()->SetPosition(b + c.offset);
        RunFor(0.3f);
        EXPECT_EQ(_animation->AimPose(), c.pose) << c.what;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ChildWeight(i), i == c.pose ? 1.0f : 0.0f) << c.what << ": weights land exactly";
    }

    // Halfway through the 0.2 s cross-fade both clips weigh about half; they are not normalised.
    AimTarget()->SetPosition(b + glm::vec3(0, 12, 10));
    Step(6);
    EXPECT_NEAR(ChildWeight(1), 0.5f, 0.02f);
    EXPECT_NEAR(ChildWeight(0), 0.5f, 0.02f);
    EXPECT_EQ(ChildWeight(2), 0.0f);
}

TEST_F(WeaponAnimationTest, AnAimPointNearerThanTheLeastDistanceIsPushedOutAlongItsLine) {
    // A pose without a clip holds the pose beneath, so the skeleton stands still.
    Load(Poser({Pose("any", nullptr, {0, 0, 1}, 180, 180)}), false, /*preAim=*/false);
    Aim();
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "has no Clip"));
    const glm::vec3 b = FirstBone();
    const glm::vec3 dir = glm::normalize(glm::vec3(0.3f, 0.2f, 1.0f));
    struct Case {
        float distance;
        float expected;
    };
    for (const Case& c : {Case{0.2f, 0.5f}, Case{0.49f, 0.5f}, Case{2.0f, 2.0f}}) {
        AimTarget()->SetPosition(b + dir * c.distance);
        Step();
        const glm::vec3 p = PostAim()->IKPosition() - FirstBone();
        EXPECT_NEAR(glm::length(p), c.expected, 1e-4f) << c.distance;
        EXPECT_NEAR(glm::dot(glm::normalize(p), dir), 1.0f, 1e-5f) << "along the same line";
    }
    AimTarget()->SetPosition(b);
    Step();
    EXPECT_EQ(PostAim()->IKPosition(), FirstBone()) << "a point exactly on the bone has no line to move along";
}

TEST_F(WeaponAnimationTest, AWeaponWithoutAimPosesGetsAnEmptyMixerThatDoesNotPlayAndTheMaskAllTheSame) {
    Load();
    Aim();
    RunFor(0.5f);
    ASSERT_NE(_animation->AimingMixer(), nullptr);
    EXPECT_EQ(_animation->AimingMixer()->ChildCount(), 0);
    AnimationLayer& layer = Animator()->Layer(WeaponAnimationSystem::WeaponLayer);
    EXPECT_EQ(layer.CurrentState(), nullptr);
    EXPECT_NE(layer.Mask(), nullptr);
    EXPECT_EQ(_animation->AimPose(), -1) << "no pose step";
    EXPECT_EQ(layer.Weight(), 1.0f) << "the layer weight follows the aim all the same";
}

TEST_F(WeaponAnimationTest, TwoAimTogglesWithinTheBlendLeaveTheLaterTweensTheWinners) {
    Load();
    std::vector<bool> toggles;
    WeaponAnimationSystem::OnAimToggled(GetWorld()).Add([&](bool on) { toggles.push_back(on); });
    AimIK* pre = _world->Find("Character/PreAim")->GetComponent<AimIK>();
    Step();
    EXPECT_EQ(pre->Weight(), 0.0f) << "the aim starts down";

    Press("<Keyboard>/leftShift");
    Step();
    Release("<Keyboard>/leftShift");
    Step(5);
    Press("<Keyboard>/leftShift");
    Step();
    Release("<Keyboard>/leftShift");
    EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
    EXPECT_FALSE(_animation->IsAimOn());
    // The raise's tweens end first; the lowering ones, running beside them, end last.
    RunFor(0.3f);
    EXPECT_LT(pre->Weight(), 0.5f);
    RunFor(0.3f);
    EXPECT_EQ(pre->Weight(), 0.0f);
    EXPECT_EQ(PostAim()->Weight(), 0.0f);
    EXPECT_EQ(Animator()->Layer(WeaponAnimationSystem::WeaponLayer).Weight(), 0.0f);
}

TEST_F(WeaponAnimationTest, AfterAOneOffClipTheWeaponLayerStaysStoppedUntilTheNextWeaponChange) {
    Load(Poser({Pose("forward", "aim_rifle_forward.anim", {0, 0, 1}, 180, 180)}));
    Aim();
    AnimationLayer& layer = Animator()->Layer(WeaponAnimationSystem::WeaponLayer);
    ASSERT_EQ(layer.CurrentState(), _animation->AimingMixer());
    ClipTransition throwClip;
    throwClip.clip = GetWorld().Assets().Load<AnimationClip>("clips/humanoid/throw.anim");
    ASSERT_NE(throwClip.clip, nullptr);
    _animation->PlayWeaponAnimation(throwClip);
    Step();
    EXPECT_NE(layer.CurrentState(), _animation->AimingMixer()) << "the clip replaced the aim poses";
    RunFor(throwClip.clip->Length() + 0.5f);
    EXPECT_EQ(layer.CurrentState(), nullptr) << "its end stopped the layer";
    RunFor(0.5f);
    EXPECT_EQ(layer.CurrentState(), nullptr);

    // A copy of the held weapon is a weapon change: its aim poses play again.
    _controller->CreateAndChangeWeapon(Held());
    Step();
    EXPECT_EQ(layer.CurrentState(), _animation->AimingMixer());
    EXPECT_EQ(_animation->AimingMixer()->ChildCount(), 1);
}
