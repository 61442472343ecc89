/*
 * Drives a puppet through life states, switching off and on, and a mode change, then checks its
 * bodies, the model and an attached behaviour. The fixture starts from a standing puppet and sets
 * up two logs: `_recorder` takes the hooks and `_changes` takes the states passed to
 * OnStateChanged. State requests such as Kill are carried out only when frames are stepped, so a
 * check made before Frames or Seconds still sees the old state. SetEnabled is different: its
 * effect on the bodies is checked with no frame in between.
 */
#include <vector>

#include "engine/puppet/PuppetSystem.h"
#include "puppet/PuppetFixture.h"
#include "puppet/RecordingBehaviour.h"

using namespace Engine;

namespace Testing {
namespace {

class PuppetStates : public PuppetFixture {
protected:
    void SetUp() override {
        PuppetFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with
        // `_recorder` still null.
        ASSERT_TRUE(Standing());
        _recorder = _puppet->GetGameObject()->AddComponent<RecordingBehaviour>();
        _recorder->Activate();
        _puppet->OnStateChanged.Add([this](PuppetState s) { _changes.push_back(s); });
        // These frames let the new behaviour settle before its log is wiped, so tests count hooks
        // from zero. `_changes` is not wiped, and the exact comparisons below rely on no state
        // change happening here.
        Frames(5);
        _recorder->Clear();
    }

    RecordingBehaviour* _recorder = nullptr;
    std::vector<PuppetState> _changes;
};

TEST_F(PuppetStates, AStateIsCarriedOutAtTheNextUpdateWithABlend) {
    _puppet->Kill();
    EXPECT_EQ(_puppet->State(), PuppetState::Alive);
    EXPECT_TRUE(_puppet->IsSwitchingState());
    Frames(1);
    EXPECT_EQ(_puppet->State(), PuppetState::Dead);
    // IsSwitchingState covers both phases: the request waiting for an update, and the blend that
    // follows once State has already changed.
    EXPECT_TRUE(_puppet->IsSwitchingState()) << "still blending";
    Seconds(1);
    EXPECT_FALSE(_puppet->IsSwitchingState());
    EXPECT_EQ(_changes, std::vector<PuppetState>{PuppetState::Dead});
}

TEST_F(PuppetStates, AssigningAliveToAnAlivePuppetChangesNothing) {
    // A snapshot of every body, compared after 30 frames to show that redundant requests do not
    // even nudge the pose.
    std::vector<glm::vec3> before;
    for (const Muscle& m : _puppet->Muscles()) before.push_back(m.body->Position());
    _puppet->SetState(PuppetState::Alive);
    _puppet->Resurrect();
    EXPECT_FALSE(_puppet->IsSwitchingState());
    Frames(30);
    EXPECT_TRUE(_changes.empty());
    EXPECT_EQ(_recorder->Count("Resurrect"), 0);
    EXPECT_FALSE(_puppet->IsSwitchingState());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_LT(glm::distance(_puppet->Muscles()[i].body->Position(), before[i]), 1e-3f)
            << _puppet->Muscles()[i].Name();

    // Nor does a kill taken back before the puppet got to it.
    _puppet->Kill();
    // The second request replaces the pending one before any frame runs, so no Dead is ever
    // reported to the listeners.
    _puppet->Resurrect();
    Frames(2);
    EXPECT_TRUE(_changes.empty());
    EXPECT_EQ(_puppet->State(), PuppetState::Alive);
}

TEST_F(PuppetStates, ADeadPuppetFallsLimpWithinHumanLimits) {
    _puppet->Kill();
    // The low and high marks start far outside any real angle, so the first sample replaces them.
    float fastest = 0, kneeLow = 1e9f, kneeHigh = -1e9f, elbowHigh = -1e9f;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        fastest = std::max(fastest, FastestBody(*_puppet));
        for (HumanBone knee : {HumanBone::LeftLowerLeg, HumanBone::RightLowerLeg}) {
            // The two joints bend with opposite signs: a knee folds towards positive angles and is
            // held between -10 and 160, while an elbow folds towards negative ones, so only its
            // upper side is checked.
            kneeLow = std::min(kneeLow, Bend(knee));
            kneeHigh = std::max(kneeHigh, Bend(knee));
        }
        for (HumanBone elbow : {HumanBone::LeftLowerArm, HumanBone::RightLowerArm})
            elbowHigh = std::max(elbowHigh, Bend(elbow));
    }
    EXPECT_LT(Body(HumanBone::Hips).Position().y, 0.35f) << "collapsed to the ground";
    EXPECT_LT(Body(HumanBone::Head).Position().y, 0.5f);
    // This is a lower bound on purpose: a puppet still holding its pose has an error below 1, as
    // the standing checks in other tests show.
    EXPECT_GT(MeanJointError(*_puppet), 20.0f) << "limp: the standing pose is not held";
    EXPECT_LT(fastest, 8.0f) << "a fall from standing height, nothing flung";
    EXPECT_GT(kneeLow, -10.0f) << "knees do not bend forward";
    EXPECT_LT(kneeHigh, 160.0f);
    EXPECT_LT(elbowHigh, 15.0f) << "elbows do not bend backward";
    // At rest the body goes to sleep instead of twitching on the ground.
    Seconds(3);
    for (const Muscle& m : _puppet->Muscles()) EXPECT_TRUE(m.body->IsSleeping()) << m.Name();
    EXPECT_TRUE(Finite(*_puppet));
}

TEST_F(PuppetStates, AFrozenPuppetIsHeldAtRestAndResurrectedToAlive) {
    _puppet->Freeze();
    // Five seconds leave time to fall and come to rest before the bodies turn kinematic. The hips
    // check then proves it was not frozen while still upright.
    Seconds(5);
    EXPECT_EQ(_puppet->State(), PuppetState::Frozen);
    EXPECT_LT(Body(HumanBone::Hips).Position().y, 0.35f);
    for (const Muscle& m : _puppet->Muscles()) EXPECT_TRUE(m.body->IsKinematic()) << m.Name() << " held where it lies";
    const glm::vec3 lying = Body(HumanBone::Chest).Position();
    Frames(30);
    EXPECT_LT(glm::distance(Body(HumanBone::Chest).Position(), lying), 1e-4f);

    _puppet->Resurrect();
    Frames(1);
    EXPECT_EQ(_puppet->State(), PuppetState::Alive);
    EXPECT_EQ(_recorder->Count("Resurrect"), 1);
    // The bodies must be free again in the same frame that applies Alive, although the blend goes
    // on for longer.
    for (const Muscle& m : _puppet->Muscles()) EXPECT_FALSE(m.body->IsKinematic()) << m.Name();
    Seconds(1);
    EXPECT_FALSE(_puppet->IsSwitchingState());
    // Frozen is reported directly, with no Dead before it. The extra parentheses keep the comma
    // inside the braces from splitting the macro's arguments.
    EXPECT_EQ(_changes, (std::vector<PuppetState>{PuppetState::Frozen, PuppetState::Alive}));
    EXPECT_TRUE(Finite(*_puppet));
}

TEST_F(PuppetStates, ASwitchedOffPuppetLeavesTheWorldAndComesBackWhereTheModelIs) {
    int writes = 0;
    // One counter serves both halves of the test: it must stay at 0 while the puppet is off and
    // rise once it is on again.
    _puppet->OnAfterWrite.Add([&] { ++writes; });
    _puppet->SetEnabled(false);
    for (const Muscle& m : _puppet->Muscles()) EXPECT_FALSE(m.body->IsActiveAndEnabled()) << m.Name();
    _model->GetTransform()->SetPosition({5, 0, 3});
    Frames(10);
    EXPECT_EQ(writes, 0);
    // The count was cleared in SetUp and no frame ran before the switch-off, so a single step
    // taken while off would show here.
    EXPECT_EQ(_recorder->fixedSteps, 0);

    _puppet->SetEnabled(true);
    EXPECT_EQ(_recorder->Count("Reactivate"), 1);
    for (const Muscle& m : _puppet->Muscles()) EXPECT_TRUE(m.body->IsActiveAndEnabled()) << m.Name();
    // Checked before any frame runs: enabling itself must put the bodies at the model's new place,
    // near (5, 0, 3), instead of leaving them to be dragged there.
    EXPECT_LT(glm::distance(Body(HumanBone::Hips).Position(), Bone(HumanBone::Hips)->Position()), 1e-3f);
    Seconds(1);
    EXPECT_GT(writes, 0);
    EXPECT_LT(MeanJointError(*_puppet), 1.0f) << "standing, joints intact";
    EXPECT_LT(FastestBody(*_puppet), 0.05f);
}

// The player's respawn: dead, then kinematic and off while the model moves to a spawn point,
// then on, active and alive again there.
TEST_F(PuppetStates, TheRespawnSequenceStandsThePuppetUpAtTheSpawnPoint) {
    _puppet->Kill();
    Seconds(3);
    _puppet->SetMode(PuppetMode::Kinematic);
    Frames(2);
    // The model shows its animation again, not the heap the dead body lay in, and the kinematic
    // bodies follow it there.
    EXPECT_NEAR(Bone(HumanBone::Hips)->Position().y, 0.985f, 1e-3f);
    EXPECT_NEAR(Body(HumanBone::Head).Position().y, 1.6f, 0.01f);
    _puppet->SetEnabled(false);
    Seconds(0.5f);
    _model->GetTransform()->SetPositionAndRotation({10, 0, -4}, Math::AngleAxis(90, {0, 1, 0}));
    Seconds(0.5f);
    _puppet->SetEnabled(true);
    _puppet->SetMode(PuppetMode::Active);
    // Neither enabling nor the mode change revives the puppet, so Alive has to be requested
    // separately.
    _puppet->SetState(PuppetState::Alive);
    Seconds(2);
    EXPECT_EQ(_puppet->State(), PuppetState::Alive);
    EXPECT_FALSE(_puppet->IsSwitchingState());
    EXPECT_LT(glm::distance(Body(HumanBone::Hips).Position(), Bone(HumanBone::Hips)->Position()), 0.01f);
    EXPECT_LT(MeanJointError(*_puppet), 1.0f);
    EXPECT_LT(FastestBody(*_puppet), 0.1f);
    // Exactly one: the return to Active mode and the re-enabling must not count as further
    // resurrections.
    EXPECT_EQ(_recorder->Count("Resurrect"), 1);
}

TEST_F(PuppetStates, TheBodyFindsItsPuppet) {
    for (const Muscle& m : _puppet->Muscles()) EXPECT_EQ(Puppet::FromBody(m.body.Get()), _puppet) << m.Name();
    auto* stray = GetWorld().CreateObject("Crate")->AddComponent<Rigidbody>();
    EXPECT_EQ(Puppet::FromBody(stray), nullptr);
    EXPECT_EQ(Puppet::FromBody(nullptr), nullptr);
    // The hips' address is only compared after the destroy, never followed: the system must not
    // keep a removed puppet's bodies (a new body could be made at the same address).
    const Rigidbody* hips = M(HumanBone::Hips).body.Get();
    DestroyImmediate(_puppet->GetGameObject());
    EXPECT_EQ(GetWorld().Get<PuppetSystem>()->FindOwner(hips), nullptr);
}

}  // namespace
}  // namespace Testing
