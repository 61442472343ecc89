#include "puppet/PuppetFixture.h"

using namespace Engine;

namespace Testing {
namespace {

class PuppetFollow : public PuppetFixture {};

TEST_F(PuppetFollow, AWalkingPuppetKeepsItsJointsOnTheAnimation) {
    ASSERT_TRUE(Standing());
    Play("clips/humanoid/walk.anim");
    float sum = 0, worst = 0;
    int frames = 0;
    // Measured after each write: the bodies as drawn against the pose the animation asked for.
    _puppet->OnAfterWrite.Add([&] {
        if (_world->GetClock().time < 1.0) return;
        const float e = MeanJointError(*_puppet);
        sum += e;
        worst = std::max(worst, e);
        ++frames;
    });
    Seconds(8);
    ASSERT_GT(frames, 300);
    const float mean = sum / static_cast<float>(frames);
    RecordProperty("mean_joint_error_deg", std::to_string(mean));
    EXPECT_LT(mean, 10.0f);
    EXPECT_LT(worst, 20.0f);
    EXPECT_GT(Body(HumanBone::Hips).Position().z, 5.0f) << "the body walked along with the model";
    EXPECT_NEAR(Body(HumanBone::Hips).Position().z, M(HumanBone::Hips).TargetPosition().z, 0.1f);
    EXPECT_TRUE(Finite(*_puppet));
}

TEST_F(PuppetFollow, AStandingPuppetStaysStill) {
    ASSERT_TRUE(Standing());
    Seconds(1);
    const glm::vec3 head = Body(HumanBone::Head).Position();
    float fastest = 0;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        fastest = std::max(fastest, FastestBody(*_puppet));
    }
    EXPECT_LT(fastest, 0.01f) << "no jitter";
    EXPECT_LT(glm::distance(Body(HumanBone::Head).Position(), head), 0.002f);
    EXPECT_LT(MeanJointError(*_puppet), 0.5f);
}

TEST_F(PuppetFollow, TheModelShowsTheRagdollByTheMappingWeight) {
    ASSERT_TRUE(Standing());
    Transform* hand = Bone(HumanBone::LeftLowerArm);
    Frames(2);
    // Knock the forearm away: the model's bone follows the body, then half way at half weight.
    M(HumanBone::LeftLowerArm).multipliers.pinWeight = 0;
    M(HumanBone::LeftLowerArm).multipliers.muscleWeight = 0;
    Body(HumanBone::LeftLowerArm).AddForce({0, 0, 3}, ForceMode::VelocityChange);
    Frames(6);
    EXPECT_LT(Math::Angle(hand->Rotation(), M(HumanBone::LeftLowerArm).BodyTransform()->Rotation()), 0.5f);
    _puppet->SetMappingWeight(0.5f);
    Frames(1);
    const float toBody = Math::Angle(hand->Rotation(), M(HumanBone::LeftLowerArm).BodyTransform()->Rotation());
    const float toTarget = Math::Angle(hand->Rotation(), M(HumanBone::LeftLowerArm).TargetRotation());
    EXPECT_GT(toBody, 1.0f);
    EXPECT_NEAR(toBody, toTarget, 1.0f);
    // With no mapping the model keeps the animated pose, restored every frame.
    _puppet->SetMappingWeight(0);
    Frames(2);
    EXPECT_LT(Math::Angle(hand->LocalRotation(), glm::quat(1, 0, 0, 0)), 0.01f);
}

// The write puts each bone of the model where its body is, however the bones above it moved in
// the same write: the bone keeps the offset to its body it was built with, all along a walk.
TEST_F(PuppetFollow, TheWriteKeepsEveryBoneOnItsBody) {
    ASSERT_TRUE(Standing());
    Play("clips/humanoid/walk.anim");
    struct Offset {
        glm::quat rotation;
        glm::vec3 position;
    };
    auto offset = [](const Muscle& m) {
        const Transform* bone = m.target.Get();
        const Transform* body = m.body->GetTransform();
        const glm::quat toBone = glm::inverse(bone->Rotation());
        return Offset{toBone * body->Rotation(), toBone * (body->Position() - bone->Position())};
    };
    std::vector<Offset> built;
    float worstAngle = 0, worstDistance = 0;
    _puppet->OnAfterWrite.Add([&] {
        if (built.empty()) {
            for (const Muscle& m : _puppet->Muscles()) built.push_back(offset(m));
            return;
        }
        for (const Muscle& m : _puppet->Muscles()) {
            const Offset now = offset(m), then = built[static_cast<size_t>(m.index)];
            worstAngle = std::max(worstAngle, Math::Angle(now.rotation, then.rotation));
            worstDistance = std::max(worstDistance, glm::distance(now.position, then.position));
        }
    });
    Seconds(3);
    ASSERT_FALSE(built.empty());
    EXPECT_LT(worstAngle, 0.01f);
    EXPECT_LT(worstDistance, 1e-4f);
}

TEST_F(PuppetFollow, KinematicBodiesFollowTheAnimationWithoutPhysics) {
    ASSERT_TRUE(Standing());
    Play("clips/humanoid/walk.anim");
    _puppet->SetMode(PuppetMode::Kinematic);
    EXPECT_TRUE(Body(HumanBone::Hips).IsKinematic());
    Seconds(2);
    float worst = 0;
    for (const Muscle& m : _puppet->Muscles())
        worst = std::max(worst, glm::distance(m.body->Position(), m.TargetPosition()));
    EXPECT_LT(worst, 0.06f) << "at most a physics step behind the model";
    _puppet->SetMode(PuppetMode::Active);
    EXPECT_FALSE(Body(HumanBone::Hips).IsKinematic());
    Seconds(2);
    EXPECT_LT(MeanJointError(*_puppet), 10.0f);
}

// The physics builds a joint's limits around the pose it is built in, and switching modes
// rebuilds the joints; a knee bent at the switch must still be a knee afterwards.
TEST_F(PuppetFollow, JointLimitsSurviveModeSwitchesInABentPose) {
    Physics(GetWorld()).SetGravity({0, 0, 0});
    ASSERT_TRUE(Standing({0, 2, 0}));
    float knee = 90;
    Drive([&] { Bone(HumanBone::LeftLowerLeg)->SetLocalRotation(Math::AngleAxis(knee, {1, 0, 0})); });
    Frames(20);
    _puppet->SetMode(PuppetMode::Kinematic);
    Frames(10);
    _puppet->SetMode(PuppetMode::Active);
    Frames(10);
    EXPECT_NEAR(Bend(HumanBone::LeftLowerLeg), 90.0f, 5.0f);
    // The muscle alone (no pin) straightens the knee, and cannot bend it the wrong way.
    M(HumanBone::LeftLowerLeg).multipliers.pinWeight = 0;
    M(HumanBone::LeftFoot).multipliers.pinWeight = 0;
    knee = 0;
    Seconds(1);
    EXPECT_NEAR(Bend(HumanBone::LeftLowerLeg), 0.0f, 10.0f);
    knee = -40;
    Seconds(1);
    EXPECT_GT(Bend(HumanBone::LeftLowerLeg), -10.0f);
}

TEST_F(PuppetFollow, ABrokenAnimatedPoseIsNotFollowed) {
    ASSERT_TRUE(Standing());
    bool broken = true;
    Drive([&] {
        if (broken) Bone(HumanBone::LeftLowerArm)->SetLocalRotation(glm::quat(NAN, 0, 0, 0));
    });
    Seconds(0.5f);
    EXPECT_TRUE(Finite(*_puppet));
    EXPECT_LT(FastestBody(*_puppet), 0.05f) << "the arm holds its last good target";
    broken = false;
    Frames(2);
    EXPECT_TRUE(Math::IsFinite(Bone(HumanBone::LeftLowerArm)->Rotation())) << "the model is mended from the ragdoll";
    EXPECT_EQ(_log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace Testing
