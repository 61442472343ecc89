#include "engine/anim/Humanoid.h"
#include "engine/core/MathUtil.h"
#include "engine/ik/AimIK.h"
#include "engine/ik/BodyIK.h"
#include "engine/ik/HandOffset.h"
#include "engine/ik/HitReaction.h"
#include "engine/ik/LimbIK.h"
#include "engine/ik/LookAtIK.h"
#include "engine/ik/Recoil.h"
#include "engine/ik/TwoBoneSolver.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace Testing {
namespace {

// Stands in for the animation player: every frame the pose starts from the animated (here,
// rest) pose, and effects add to it.
class RestPose : public Behaviour {
public:
    Humanoid* humanoid = nullptr;
    void OnLateUpdate() override { humanoid->ResetPose(); }
};

class IKSolversTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        body = GameObject::Create("Body");
        humanoid = Humanoid::Create(*body);
        // A relaxed pose: bent elbows and knees give the solvers a bend to keep.
        humanoid->Bone(HumanBone::RightLowerArm)->SetLocalRotation(Math::Euler(-30, 0, 0));
        humanoid->Bone(HumanBone::LeftLowerArm)->SetLocalRotation(Math::Euler(-30, 0, 0));
        humanoid->Bone(HumanBone::LeftLowerLeg)->SetLocalRotation(Math::Euler(10, 0, 0));
    }
    Transform* Bone(HumanBone b) { return humanoid->Bone(b); }
    GameObject* body = nullptr;
    Humanoid* humanoid = nullptr;
};

TEST_F(IKSolversTest, LimbReachesReachableTargetsWithinAMillimetre) {
    auto* ik = body->AddComponent<LimbIK>();
    ik->SetUpdateAutomatically(false);
    ASSERT_TRUE(ik->SetLimb(*humanoid, "RightArm"));
    const glm::vec3 shoulder = Bone(HumanBone::RightUpperArm)->position();
    const glm::vec3 targets[] = {shoulder + glm::vec3(0.1f, -0.3f, 0.3f), shoulder + glm::vec3(-0.2f, 0.1f, 0.35f),
                                 shoulder + glm::vec3(0.4f, 0.2f, -0.1f), shoulder + glm::vec3(0.0f, -0.58f, 0.05f),
                                 shoulder + glm::vec3(0.05f, 0.05f, 0.12f)};
    for (const glm::vec3& t : targets) {
        ik->SetIKPosition(t);
        ik->Solve();
        EXPECT_LT(glm::distance(Bone(HumanBone::RightHand)->position(), t), 0.001f) << t.x << "," << t.y << "," << t.z;
        // The bones keep their lengths.
        EXPECT_NEAR(glm::distance(Bone(HumanBone::RightUpperArm)->position(), Bone(HumanBone::RightLowerArm)->position()),
                    humanoid->Rig().Length(HumanBone::RightUpperArm), 1e-4f);
    }
}

TEST_F(IKSolversTest, LimbPointsStraightAtAnUnreachableTarget) {
    auto* ik = body->AddComponent<LimbIK>();
    ik->SetUpdateAutomatically(false);
    ik->SetLimb(*humanoid, "LeftLeg");
    const glm::vec3 hip = Bone(HumanBone::LeftUpperLeg)->position();
    const glm::vec3 target = hip + glm::vec3(0.5f, -1.5f, 1.0f);
    ik->SetIKPosition(target);
    ik->Solve();
    const glm::vec3 toFoot = Bone(HumanBone::LeftFoot)->position() - hip;
    EXPECT_LT(Math::Angle(toFoot, target - hip), 0.1f);
    EXPECT_NEAR(glm::length(toFoot), humanoid->Rig().LegLength(), 1e-3f);
}

TEST_F(IKSolversTest, LimbRotationAndWeightsBlend) {
    auto* ik = body->AddComponent<LimbIK>();
    ik->SetUpdateAutomatically(false);
    ik->SetLimb(*humanoid, "RightArm");
    const glm::vec3 start = Bone(HumanBone::RightHand)->position();
    const glm::vec3 target = start + glm::vec3(0, 0.2f, 0.2f);
    ik->SetIKPosition(target);
    ik->SetIKRotation(Math::Euler(0, 90, 0));
    ik->SetRotationWeight(1.0f);
    ik->SetWeight(0.0f);
    ik->Solve();
    EXPECT_LT(glm::distance(Bone(HumanBone::RightHand)->position(), start), 1e-5f) << "weight 0 changes nothing";
    ik->SetWeight(1.0f);
    ik->Solve();
    EXPECT_LT(Math::Angle(Bone(HumanBone::RightHand)->rotation(), Math::Euler(0, 90, 0)), 0.01f);
}

TEST_F(IKSolversTest, AimTurnsTheAimedAxisAtTheTargetWithinADegree) {
    GameObject* muzzle = GameObject::Create("Muzzle", Bone(HumanBone::RightHand));
    muzzle->transform()->SetLocalPosition({0.0f, -0.1f, 0.25f});
    auto* aim = body->AddComponent<AimIK>();
    aim->SetUpdateAutomatically(false);
    aim->SetupHumanoid(*humanoid, muzzle->transform());
    const glm::vec3 targets[] = {{2, 1.4f, 6}, {-3, 2.5f, 4}, {4, 0.2f, 1}, {0.5f, 3, 8}, {-1, 1, 3}};
    for (const glm::vec3& t : targets) {
        humanoid->ResetPose();
        aim->SetIKPosition(t);
        aim->Solve();
        const Transform* m = muzzle->transform();
        EXPECT_LT(Math::Angle(m->rotation() * glm::vec3(0, 0, 1), t - m->position()), 1.0f) << t.x << "," << t.y << "," << t.z;
    }
}

TEST_F(IKSolversTest, AimGivesWayForATargetBehind) {
    GameObject* muzzle = GameObject::Create("Muzzle", Bone(HumanBone::RightHand));
    auto* aim = body->AddComponent<AimIK>();
    aim->SetUpdateAutomatically(false);
    aim->SetupHumanoid(*humanoid, muzzle->transform());
    aim->SetClampWeight(1.0f);
    aim->SetIKPosition(muzzle->transform()->position() - muzzle->transform()->forward() * 5.0f);
    const glm::quat before = Bone(HumanBone::Chest)->rotation();
    aim->Solve();
    EXPECT_LT(Math::Angle(before, Bone(HumanBone::Chest)->rotation()), 0.01f);
}

TEST_F(IKSolversTest, LookAtPointsTheHeadAtTheTarget) {
    auto* look = body->AddComponent<LookAtIK>();
    look->SetUpdateAutomatically(false);
    look->SetupHumanoid(*humanoid);
    const glm::vec3 target(3, 2.5f, 4);
    look->SetIKPosition(target);
    look->Solve();
    Transform* head = Bone(HumanBone::Head);
    EXPECT_LT(Math::Angle(head->forward(), target - head->position()), 1.0f);
    EXPECT_GT(Math::Angle(Bone(HumanBone::Chest)->forward(), glm::vec3(0, 0, 1)), 5.0f) << "the spine takes a share";
}

TEST_F(IKSolversTest, BodyEffectorMovesTheHipsAndKeepsTheFeetPlanted) {
    auto* ik = body->AddComponent<BodyIK>();
    ik->SetUpdateAutomatically(false);
    const glm::vec3 feet[2] = {Bone(HumanBone::LeftFoot)->position(), Bone(HumanBone::RightFoot)->position()};
    const glm::vec3 hand = Bone(HumanBone::RightHand)->position();
    const glm::vec3 hips = Bone(HumanBone::Hips)->position();
    ik->Effector(BodyEffector::Body).position = hips + glm::vec3(0, -0.2f, 0.05f);
    ik->SetBodyPositionWeight(1.0f);
    ik->Solve();
    EXPECT_LT(glm::distance(Bone(HumanBone::Hips)->position(), hips + glm::vec3(0, -0.2f, 0.05f)), 1e-4f);
    EXPECT_LT(glm::distance(Bone(HumanBone::LeftFoot)->position(), feet[0]), 1e-3f);
    EXPECT_LT(glm::distance(Bone(HumanBone::RightFoot)->position(), feet[1]), 1e-3f);
    EXPECT_NEAR(Bone(HumanBone::RightHand)->position().y, hand.y - 0.2f, 1e-3f) << "hands go with the body";
}

TEST_F(IKSolversTest, HandOffsetAndRecoilGoInWithTheBodySolve) {
    auto* ik = body->AddComponent<BodyIK>();
    ik->SetUpdateAutomatically(false);
    auto* offset = body->AddComponent<HandOffset>();
    offset->SetOffsets({0, 0, 0}, {0, 0.1f, 0});
    auto* recoil = body->AddComponent<Recoil>();
    recoil->SetBodyIK(ik);
    const glm::vec3 hand = Bone(HumanBone::RightHand)->position();
    ik->Solve();
    EXPECT_NEAR(Bone(HumanBone::RightHand)->position().y, hand.y + 0.1f, 1e-3f);

    humanoid->ResetPose();
    offset->SetWeight(0.0f);
    recoil->Fire(1.0f);
    Step(3);  // the kick builds up
    const glm::vec3 rest = Bone(HumanBone::RightHand)->position();
    ik->Solve();
    EXPECT_LT(Bone(HumanBone::RightHand)->position().z, rest.z - 0.02f) << "the hands kick back";
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(recoil->Amount(), 0.0f) << "the kick dies away";
}

TEST_F(IKSolversTest, RecoilWithoutABodySolverMovesTheArmsItself) {
    auto* recoil = body->AddComponent<Recoil>();
    const glm::vec3 rest = Bone(HumanBone::RightHand)->position();
    recoil->Fire(1.0f);
    Step(4);
    EXPECT_LT(Bone(HumanBone::RightHand)->position().z, rest.z - 0.02f);
}

TEST_F(IKSolversTest, HitReactionTurnsAwayFromTheForceAndRecovers) {
    body->AddComponent<RestPose>()->humanoid = humanoid;
    auto* hit = body->AddComponent<HitReaction>();
    Transform* chest = Bone(HumanBone::Chest);
    GameObject* shape = GameObject::Create("Chest");  // a ragdoll shape named after its bone
    const glm::vec3 point = chest->position() + glm::vec3(0.1f, 0.15f, -0.12f);
    const glm::quat rest = chest->rotation();
    const glm::vec3 restTop = chest->position() + chest->up() * 0.3f;
    // A push in the back, high up: the chest bends forward.
    hit->Hit(*shape->transform(), {0, 0, 1.5f}, point);
    Step(6);
    EXPECT_GT(Math::Angle(rest, chest->rotation()), 5.0f);
    EXPECT_GT((chest->position() + chest->up() * 0.3f).z, restTop.z + 0.02f);
    EXPECT_EQ(hit->ActiveHits(), 1);
    RunFor(1.0f);
    EXPECT_EQ(hit->ActiveHits(), 0);
    EXPECT_LT(Math::Angle(rest, chest->rotation()), 0.01f);
}

TEST_F(IKSolversTest, SolversUpdateByThemselvesUntilToldOtherwise) {
    auto* ik = body->AddComponent<LimbIK>();
    ik->SetLimb(*humanoid, "RightArm");
    const glm::vec3 target = Bone(HumanBone::RightUpperArm)->position() + glm::vec3(0, -0.2f, 0.4f);
    ik->SetIKPosition(target);
    Step();
    EXPECT_LT(glm::distance(Bone(HumanBone::RightHand)->position(), target), 0.001f);
    humanoid->ResetPose();
    ik->SetUpdateAutomatically(false);
    Step();
    EXPECT_GT(glm::distance(Bone(HumanBone::RightHand)->position(), target), 0.05f);
    ik->Solve();
    EXPECT_LT(glm::distance(Bone(HumanBone::RightHand)->position(), target), 0.001f);
}

TEST_F(IKSolversTest, SolverWithoutBonesWarnsOnceAndDoesNothing) {
    auto* aim = body->AddComponent<AimIK>();
    aim->Solve();
    aim->Solve();
    Step(3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("_aimTransform"));
}

}  // namespace
}  // namespace Testing
