/*
 * Runs the IK solvers and the effects built on them on one humanoid, then measures the resulting
 * bones in world space. Most tests turn automatic updating off and call Solve themselves, so the
 * pose between two lines is known; the others let Step drive the component. Reference positions
 * have to be read before the solve or step under test, because solving overwrites the bones in
 * place. The fixture owns no solver: a test adds the components it needs to the shared body.
 */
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
    // Has to be set before the first step, since OnLateUpdate uses it without a null check.
    Humanoid* humanoid = nullptr;
    void OnLateUpdate() override { humanoid->ResetPose(); }
};

class IKSolversTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        _body = GetWorld().CreateObject("Body");
        _humanoid = Humanoid::Create(*_body);
        // A relaxed pose: bent elbows and knees give the solvers a bend to keep.
        _humanoid->Bone(HumanBone::RightLowerArm)->SetLocalRotation(Math::Euler(-30, 0, 0));
        _humanoid->Bone(HumanBone::LeftLowerArm)->SetLocalRotation(Math::Euler(-30, 0, 0));
        _humanoid->Bone(HumanBone::LeftLowerLeg)->SetLocalRotation(Math::Euler(10, 0, 0));
    }
    Transform* Bone(HumanBone b) { return _humanoid->Bone(b); }
    GameObject* _body = nullptr;
    Humanoid* _humanoid = nullptr;
};

TEST_F(IKSolversTest, LimbReachesReachableTargetsWithinAMillimetre) {
    auto* ik = _body->AddComponent<LimbIK>();
    ik->SetUpdateAutomatically(false);
    ASSERT_TRUE(ik->SetLimb(*_humanoid, "RightArm"));
    const glm::vec3 shoulder = Bone(HumanBone::RightUpperArm)->Position();
    // The distances from the shoulder run from about 0.14 (the last target) to 0.58 (the fourth),
    // so the arm is tried both folded and stretched. The pose is not reset between targets, so
    // each solve starts from the previous result.
    const glm::vec3 targets[] = {shoulder + glm::vec3(0.1f, -0.3f, 0.3f), shoulder + glm::vec3(-0.2f, 0.1f, 0.35f),
                                 shoulder + glm::vec3(0.4f, 0.2f, -0.1f), shoulder + glm::vec3(0.0f, -0.58f, 0.05f),
                                 shoulder + glm::vec3(0.05f, 0.05f, 0.12f)};
    for (const glm::vec3& t : targets) {
        ik->SetIKPosition(t);
        ik->Solve();
        EXPECT_LT(glm::distance(Bone(HumanBone::RightHand)->Position(), t), 0.001f) << t.x << "," << t.y << "," << t.z;
        // The bones keep their lengths.
        EXPECT_NEAR(
            glm::distance(Bone(HumanBone::RightUpperArm)->Position(), Bone(HumanBone::RightLowerArm)->Position()),
            _humanoid->Rig().Length(HumanBone::RightUpperArm), 1e-4f);
    }
}

TEST_F(IKSolversTest, LimbPointsStraightAtAnUnreachableTarget) {
    auto* ik = _body->AddComponent<LimbIK>();
    ik->SetUpdateAutomatically(false);
    ik->SetLimb(*_humanoid, "LeftLeg");
    const glm::vec3 hip = Bone(HumanBone::LeftUpperLeg)->Position();
    // The offset is about 1.87 long, which is meant to be beyond the leg's reach.
    const glm::vec3 target = hip + glm::vec3(0.5f, -1.5f, 1.0f);
    ik->SetIKPosition(target);
    ik->Solve();
    const glm::vec3 toFoot = Bone(HumanBone::LeftFoot)->Position() - hip;
    // Direction and length are checked apart: the foot must lie on the line to the target, and at
    // full leg length from the hip, which only a straight knee gives.
    EXPECT_LT(Math::Angle(toFoot, target - hip), 0.1f);
    EXPECT_NEAR(glm::length(toFoot), _humanoid->Rig().LegLength(), 1e-3f);
}

TEST_F(IKSolversTest, LimbRotationAndWeightsBlend) {
    auto* ik = _body->AddComponent<LimbIK>();
    ik->SetUpdateAutomatically(false);
    ik->SetLimb(*_humanoid, "RightArm");
    const glm::vec3 start = Bone(HumanBone::RightHand)->Position();
    const glm::vec3 target = start + glm::vec3(0, 0.2f, 0.2f);
    ik->SetIKPosition(target);
    ik->SetIKRotation(Math::Euler(0, 90, 0));
    ik->SetRotationWeight(1.0f);
    // The rotation weight stays at 1 here, so this shows that the overall weight at 0 holds the
    // hand in place even with a rotation goal set.
    ik->SetWeight(0.0f);
    ik->Solve();
    EXPECT_LT(glm::distance(Bone(HumanBone::RightHand)->Position(), start), 1e-5f) << "weight 0 changes nothing";
    ik->SetWeight(1.0f);
    ik->Solve();
    EXPECT_LT(Math::Angle(Bone(HumanBone::RightHand)->Rotation(), Math::Euler(0, 90, 0)), 0.01f);
}

TEST_F(IKSolversTest, AimTurnsTheAimedAxisAtTheTargetWithinADegree) {
    GameObject* muzzle = GetWorld().CreateObject("Muzzle", Bone(HumanBone::RightHand));
    // The muzzle hangs off the hand with an offset, so turning the bones also moves it. That is
    // why the angle below is taken from the muzzle's position after the solve, not from where it
    // started.
    muzzle->GetTransform()->SetLocalPosition({0.0f, -0.1f, 0.25f});
    auto* aim = _body->AddComponent<AimIK>();
    aim->SetUpdateAutomatically(false);
    aim->SetupHumanoid(*_humanoid, muzzle->GetTransform());
    const glm::vec3 targets[] = {{2, 1.4f, 6}, {-3, 2.5f, 4}, {4, 0.2f, 1}, {0.5f, 3, 8}, {-1, 1, 3}};
    for (const glm::vec3& t : targets) {
        // Without the reset, a target would start from the aim left by the one before it, and the
        // result would depend on their order.
        _humanoid->ResetPose();
        aim->SetIKPosition(t);
        aim->Solve();
        const Transform* m = muzzle->GetTransform();
        EXPECT_LT(Math::Angle(m->Rotation() * glm::vec3(0, 0, 1), t - m->Position()), 1.0f)
            << t.x << "," << t.y << "," << t.z;
    }
}

TEST_F(IKSolversTest, AimGivesWayForATargetBehind) {
    GameObject* muzzle = GetWorld().CreateObject("Muzzle", Bone(HumanBone::RightHand));
    auto* aim = _body->AddComponent<AimIK>();
    aim->SetUpdateAutomatically(false);
    aim->SetupHumanoid(*_humanoid, muzzle->GetTransform());
    aim->SetClampWeight(1.0f);
    // Five units straight behind the muzzle, 180 degrees from where it points. With the clamp
    // weight at 1 the solver must leave the chest as it was instead of twisting the spine round.
    aim->SetIKPosition(muzzle->GetTransform()->Position() - muzzle->GetTransform()->Forward() * 5.0f);
    const glm::quat before = Bone(HumanBone::Chest)->Rotation();
    aim->Solve();
    EXPECT_LT(Math::Angle(before, Bone(HumanBone::Chest)->Rotation()), 0.01f);
}

TEST_F(IKSolversTest, LookAtPointsTheHeadAtTheTarget) {
    auto* look = _body->AddComponent<LookAtIK>();
    look->SetUpdateAutomatically(false);
    look->SetupHumanoid(*_humanoid);
    const glm::vec3 target(3, 2.5f, 4);
    look->SetIKPosition(target);
    look->Solve();
    Transform* head = Bone(HumanBone::Head);
    EXPECT_LT(Math::Angle(head->Forward(), target - head->Position()), 1.0f);
    // A head that did all the turning would pass the check above, so the chest must also have
    // turned by more than 5 degrees.
    EXPECT_GT(Math::Angle(Bone(HumanBone::Chest)->Forward(), glm::vec3(0, 0, 1)), 5.0f) << "the spine takes a share";
}

TEST_F(IKSolversTest, BodyEffectorMovesTheHipsAndKeepsTheFeetPlanted) {
    auto* ik = _body->AddComponent<BodyIK>();
    ik->SetUpdateAutomatically(false);
    const glm::vec3 feet[2] = {Bone(HumanBone::LeftFoot)->Position(), Bone(HumanBone::RightFoot)->Position()};
    const glm::vec3 hand = Bone(HumanBone::RightHand)->Position();
    const glm::vec3 hips = Bone(HumanBone::Hips)->Position();
    // Only the body effector gets a target and a weight. The feet must hold their places without
    // any set here, so the knees have to take up the 0.2 drop, while the hands have nothing
    // holding them and sink by the same amount.
    ik->Effector(BodyEffector::Body).position = hips + glm::vec3(0, -0.2f, 0.05f);
    ik->SetBodyPositionWeight(1.0f);
    ik->Solve();
    EXPECT_LT(glm::distance(Bone(HumanBone::Hips)->Position(), hips + glm::vec3(0, -0.2f, 0.05f)), 1e-4f);
    EXPECT_LT(glm::distance(Bone(HumanBone::LeftFoot)->Position(), feet[0]), 1e-3f);
    EXPECT_LT(glm::distance(Bone(HumanBone::RightFoot)->Position(), feet[1]), 1e-3f);
    EXPECT_NEAR(Bone(HumanBone::RightHand)->Position().y, hand.y - 0.2f, 1e-3f) << "hands go with the body";
}

TEST_F(IKSolversTest, HandOffsetAndRecoilGoInWithTheBodySolve) {
    auto* ik = _body->AddComponent<BodyIK>();
    ik->SetUpdateAutomatically(false);
    auto* offset = _body->AddComponent<HandOffset>();
    // The second offset belongs to the right hand, the one measured below. The recoil has not been
    // fired yet, so the first solve shows the hand offset alone.
    offset->SetOffsets({0, 0, 0}, {0, 0.1f, 0});
    auto* recoil = _body->AddComponent<Recoil>();
    recoil->SetBodyIK(ik);
    const glm::vec3 hand = Bone(HumanBone::RightHand)->Position();
    ik->Solve();
    EXPECT_NEAR(Bone(HumanBone::RightHand)->Position().y, hand.y + 0.1f, 1e-3f);

    _humanoid->ResetPose();
    // Silences the hand offset, so that any movement in the next solve comes from the recoil.
    offset->SetWeight(0.0f);
    recoil->Fire(1.0f);
    Step(3);  // the kick builds up
    // Read after the steps but before Solve, so the difference below is what this solve adds.
    const glm::vec3 rest = Bone(HumanBone::RightHand)->Position();
    ik->Solve();
    EXPECT_LT(Bone(HumanBone::RightHand)->Position().z, rest.z - 0.02f) << "the hands kick back";
    RunFor(0.5f);
    // The kick has to end at zero within the half second, not merely fade towards it.
    EXPECT_FLOAT_EQ(recoil->Amount(), 0.0f) << "the kick dies away";
}

TEST_F(IKSolversTest, RecoilWithoutABodySolverMovesTheArmsItself) {
    // No body solver is set and Solve is never called, so the movement has to come from Step
    // alone.
    auto* recoil = _body->AddComponent<Recoil>();
    const glm::vec3 rest = Bone(HumanBone::RightHand)->Position();
    recoil->Fire(1.0f);
    Step(4);
    EXPECT_LT(Bone(HumanBone::RightHand)->Position().z, rest.z - 0.02f);
}

TEST_F(IKSolversTest, HitReactionTurnsAwayFromTheForceAndRecovers) {
    // The pose is put back every late update, so the chest shows only the turn for the current
    // frame. Without this, turns added in successive frames would pile up and the chest would not
    // come back to rest.
    _body->AddComponent<RestPose>()->humanoid = _humanoid;
    auto* hit = _body->AddComponent<HitReaction>();
    Transform* chest = Bone(HumanBone::Chest);
    GameObject* shape = GetWorld().CreateObject("Chest");  // a ragdoll shape named after its bone
    // The point lies 0.15 above the chest joint and 0.12 behind it. Crossing that lever (0.1,
    // 0.15, -0.12) with the force (0, 0, 1.5) gives (0.225, -0.15, 0), mostly a turn about x,
    // which carries the chest's top towards +z.
    const glm::vec3 point = chest->Position() + glm::vec3(0.1f, 0.15f, -0.12f);
    const glm::quat rest = chest->Rotation();
    // An angle has no sign, so a point 0.3 up the chest is followed as well, to tell bending
    // forward from bending back.
    const glm::vec3 restTop = chest->Position() + chest->Up() * 0.3f;
    // A push in the back, high up: the chest bends forward.
    hit->Hit(*shape->GetTransform(), {0, 0, 1.5f}, point);
    Step(6);
    EXPECT_GT(Math::Angle(rest, chest->Rotation()), 5.0f);
    EXPECT_GT((chest->Position() + chest->Up() * 0.3f).z, restTop.z + 0.02f);
    EXPECT_EQ(hit->ActiveHits(), 1);
    RunFor(1.0f);
    EXPECT_EQ(hit->ActiveHits(), 0);
    EXPECT_LT(Math::Angle(rest, chest->Rotation()), 0.01f);
}

TEST_F(IKSolversTest, SolversUpdateByThemselvesUntilToldOtherwise) {
    auto* ik = _body->AddComponent<LimbIK>();
    ik->SetLimb(*_humanoid, "RightArm");
    const glm::vec3 target = Bone(HumanBone::RightUpperArm)->Position() + glm::vec3(0, -0.2f, 0.4f);
    ik->SetIKPosition(target);
    Step();
    EXPECT_LT(glm::distance(Bone(HumanBone::RightHand)->Position(), target), 0.001f);
    _humanoid->ResetPose();
    // From here on Step must leave the hand where the reset put it, over 5 cm from the target, yet
    // a direct Solve must still reach it.
    ik->SetUpdateAutomatically(false);
    Step();
    EXPECT_GT(glm::distance(Bone(HumanBone::RightHand)->Position(), target), 0.05f);
    ik->Solve();
    EXPECT_LT(glm::distance(Bone(HumanBone::RightHand)->Position(), target), 0.001f);
}

TEST_F(IKSolversTest, SolverWithoutBonesWarnsOnceAndDoesNothing) {
    // No setup call is made, so the aim transform is missing. Two direct solves and three steps
    // must add up to a single warning, or a badly set up object would fill the log every frame.
    auto* aim = _body->AddComponent<AimIK>();
    aim->Solve();
    aim->Solve();
    Step(3);
    EXPECT_EQ(_log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(_log.Contains("_aimTransform"));
}

}  // namespace
}  // namespace Testing
