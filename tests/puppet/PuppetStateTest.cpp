#include <vector>

#include "puppet/PuppetFixture.h"
#include "puppet/RecordingBehaviour.h"

using namespace Engine;

namespace Testing {
namespace {

class PuppetStates : public PuppetFixture {
protected:
    void SetUp() override {
        PuppetFixture::SetUp();
        ASSERT_TRUE(Standing());
        recorder = puppet->gameObject()->AddComponent<RecordingBehaviour>();
        recorder->Activate();
        puppet->OnStateChanged.Add([this](PuppetState s) { changes.push_back(s); });
        Frames(5);
        recorder->Clear();
    }

    RecordingBehaviour* recorder = nullptr;
    std::vector<PuppetState> changes;
};

TEST_F(PuppetStates, AStateIsCarriedOutAtTheNextUpdateWithABlend) {
    puppet->Kill();
    EXPECT_EQ(puppet->State(), PuppetState::Alive);
    EXPECT_TRUE(puppet->IsSwitchingState());
    Frames(1);
    EXPECT_EQ(puppet->State(), PuppetState::Dead);
    EXPECT_TRUE(puppet->IsSwitchingState()) << "still blending";
    Seconds(1);
    EXPECT_FALSE(puppet->IsSwitchingState());
    EXPECT_EQ(changes, std::vector<PuppetState>{PuppetState::Dead});
}

TEST_F(PuppetStates, AssigningAliveToAnAlivePuppetChangesNothing) {
    std::vector<glm::vec3> before;
    for (const Muscle& m : puppet->Muscles()) before.push_back(m.Body->position());
    puppet->SetState(PuppetState::Alive);
    puppet->Resurrect();
    EXPECT_FALSE(puppet->IsSwitchingState());
    Frames(30);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(recorder->Count("Resurrect"), 0);
    EXPECT_FALSE(puppet->IsSwitchingState());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_LT(glm::distance(puppet->Muscles()[i].Body->position(), before[i]), 1e-3f) << puppet->Muscles()[i].Name();

    // Nor does a kill taken back before the puppet got to it.
    puppet->Kill();
    puppet->Resurrect();
    Frames(2);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(puppet->State(), PuppetState::Alive);
}

TEST_F(PuppetStates, ADeadPuppetFallsLimpWithinHumanLimits) {
    puppet->Kill();
    float fastest = 0, kneeLow = 1e9f, kneeHigh = -1e9f, elbowHigh = -1e9f;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        fastest = std::max(fastest, FastestBody(*puppet));
        for (HumanBone knee : {HumanBone::LeftLowerLeg, HumanBone::RightLowerLeg}) {
            kneeLow = std::min(kneeLow, Bend(knee));
            kneeHigh = std::max(kneeHigh, Bend(knee));
        }
        for (HumanBone elbow : {HumanBone::LeftLowerArm, HumanBone::RightLowerArm}) elbowHigh = std::max(elbowHigh, Bend(elbow));
    }
    EXPECT_LT(Body(HumanBone::Hips).position().y, 0.35f) << "collapsed to the ground";
    EXPECT_LT(Body(HumanBone::Head).position().y, 0.5f);
    EXPECT_GT(MeanJointError(*puppet), 20.0f) << "limp: the standing pose is not held";
    EXPECT_LT(fastest, 8.0f) << "a fall from standing height, nothing flung";
    EXPECT_GT(kneeLow, -10.0f) << "knees do not bend forward";
    EXPECT_LT(kneeHigh, 160.0f);
    EXPECT_LT(elbowHigh, 15.0f) << "elbows do not bend backward";
    // At rest the body goes to sleep instead of twitching on the ground.
    Seconds(3);
    for (const Muscle& m : puppet->Muscles()) EXPECT_TRUE(m.Body->IsSleeping()) << m.Name();
    EXPECT_TRUE(Finite(*puppet));
}

TEST_F(PuppetStates, AFrozenPuppetIsHeldAtRestAndResurrectedToAlive) {
    puppet->Freeze();
    Seconds(5);
    EXPECT_EQ(puppet->State(), PuppetState::Frozen);
    EXPECT_LT(Body(HumanBone::Hips).position().y, 0.35f);
    for (const Muscle& m : puppet->Muscles()) EXPECT_TRUE(m.Body->isKinematic()) << m.Name() << " held where it lies";
    const glm::vec3 lying = Body(HumanBone::Chest).position();
    Frames(30);
    EXPECT_LT(glm::distance(Body(HumanBone::Chest).position(), lying), 1e-4f);

    puppet->Resurrect();
    Frames(1);
    EXPECT_EQ(puppet->State(), PuppetState::Alive);
    EXPECT_EQ(recorder->Count("Resurrect"), 1);
    for (const Muscle& m : puppet->Muscles()) EXPECT_FALSE(m.Body->isKinematic()) << m.Name();
    Seconds(1);
    EXPECT_FALSE(puppet->IsSwitchingState());
    EXPECT_EQ(changes, (std::vector<PuppetState>{PuppetState::Frozen, PuppetState::Alive}));
    EXPECT_TRUE(Finite(*puppet));
}

TEST_F(PuppetStates, ASwitchedOffPuppetLeavesTheWorldAndComesBackWhereTheModelIs) {
    int writes = 0;
    puppet->OnAfterWrite.Add([&] { ++writes; });
    puppet->SetEnabled(false);
    for (const Muscle& m : puppet->Muscles()) EXPECT_FALSE(m.Body->isActiveAndEnabled()) << m.Name();
    model->transform()->SetPosition({5, 0, 3});
    Frames(10);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(recorder->fixedSteps, 0);

    puppet->SetEnabled(true);
    EXPECT_EQ(recorder->Count("Reactivate"), 1);
    for (const Muscle& m : puppet->Muscles()) EXPECT_TRUE(m.Body->isActiveAndEnabled()) << m.Name();
    EXPECT_LT(glm::distance(Body(HumanBone::Hips).position(), Bone(HumanBone::Hips)->position()), 1e-3f);
    Seconds(1);
    EXPECT_GT(writes, 0);
    EXPECT_LT(MeanJointError(*puppet), 1.0f) << "standing, joints intact";
    EXPECT_LT(FastestBody(*puppet), 0.05f);
}

// The player's respawn: dead, then kinematic and off while the model moves to a spawn point,
// then on, active and alive again there.
TEST_F(PuppetStates, TheRespawnSequenceStandsThePuppetUpAtTheSpawnPoint) {
    puppet->Kill();
    Seconds(3);
    puppet->SetMode(PuppetMode::Kinematic);
    Frames(2);
    // The model shows its animation again, not the heap the dead body lay in, and the kinematic
    // bodies follow it there.
    EXPECT_NEAR(Bone(HumanBone::Hips)->position().y, 0.985f, 1e-3f);
    EXPECT_NEAR(Body(HumanBone::Head).position().y, 1.6f, 0.01f);
    puppet->SetEnabled(false);
    Seconds(0.5f);
    model->transform()->SetPositionAndRotation({10, 0, -4}, Math::AngleAxis(90, {0, 1, 0}));
    Seconds(0.5f);
    puppet->SetEnabled(true);
    puppet->SetMode(PuppetMode::Active);
    puppet->SetState(PuppetState::Alive);
    Seconds(2);
    EXPECT_EQ(puppet->State(), PuppetState::Alive);
    EXPECT_FALSE(puppet->IsSwitchingState());
    EXPECT_LT(glm::distance(Body(HumanBone::Hips).position(), Bone(HumanBone::Hips)->position()), 0.01f);
    EXPECT_LT(MeanJointError(*puppet), 1.0f);
    EXPECT_LT(FastestBody(*puppet), 0.1f);
    EXPECT_EQ(recorder->Count("Resurrect"), 1);
}

TEST_F(PuppetStates, TheBodyFindsItsPuppet) {
    for (const Muscle& m : puppet->Muscles()) EXPECT_EQ(Puppet::FromBody(m.Body.Get()), puppet) << m.Name();
    auto* stray = GameObject::Create("Crate")->AddComponent<Rigidbody>();
    EXPECT_EQ(Puppet::FromBody(stray), nullptr);
    EXPECT_EQ(Puppet::FromBody(nullptr), nullptr);
    Rigidbody* hips = M(HumanBone::Hips).Body.Get();
    DestroyImmediate(puppet->gameObject());
    EXPECT_EQ(Puppet::FromBody(hips), nullptr);
}

}  // namespace
}  // namespace Testing
