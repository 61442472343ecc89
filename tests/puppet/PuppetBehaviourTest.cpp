#include "engine/core/SceneEventList.h"
#include "engine/puppet/PuppetBalance.h"
#include "engine/puppet/PuppetEvent.h"
#include "puppet/PuppetFixture.h"
#include "puppet/RecordingBehaviour.h"

using namespace Engine;

namespace Testing {
namespace {

// Player/Model (the animated humanoid), Player/Behaviours (two recorders), Player/Puppet.
class PuppetBehaviours : public PuppetFixture {
protected:
    void SetUp() override {
        PuppetFixture::SetUp();
        root = GameObject::Create("Player");
        model = GameObject::Create("Model", root->transform());
        Humanoid::Create(*model);
        behaviours = GameObject::Create("Behaviours", root->transform());
        first = behaviours->AddComponent<RecordingBehaviour>();
        second = behaviours->AddComponent<RecordingBehaviour>();
        puppet = PuppetBuilder::Build(*model, {}, root->transform());
        ASSERT_TRUE(puppet);
    }

    GameObject* root = nullptr;
    GameObject* behaviours = nullptr;
    RecordingBehaviour* first = nullptr;
    RecordingBehaviour* second = nullptr;
};

TEST_F(PuppetBehaviours, TheFirstEnabledBehaviourIsActivatedWhenThePuppetIsSetUp) {
    EXPECT_EQ(first->calls, (std::vector<std::string>{"Initiate", "Activate"}));
    EXPECT_EQ(second->calls, std::vector<std::string>{"Initiate"});
    EXPECT_EQ(puppet->ActiveBehaviour(), first);
    EXPECT_EQ(first->GetPuppet(), puppet);
    EXPECT_EQ(puppet->Behaviours().size(), 2u);

    Frames(6);  // 0.1 s: five physics steps
    EXPECT_EQ(first->fixedSteps, 5);
    EXPECT_EQ(first->lateUpdates, 6);
    EXPECT_EQ(second->fixedSteps + second->lateUpdates, 0) << "not active";

    // A behaviour that joins later is set up at its creation.
    auto* late = behaviours->AddComponent<RecordingBehaviour>();
    EXPECT_EQ(late->calls, std::vector<std::string>{"Initiate"});
}

TEST_F(PuppetBehaviours, ActivatingSwitchesAndForcedActiveKeepsABehaviourRunning) {
    first->Clear();
    second->Activate();
    EXPECT_EQ(first->calls, std::vector<std::string>{"Deactivate"});
    EXPECT_EQ(second->calls, (std::vector<std::string>{"Initiate", "Activate"}));
    second->Activate();
    EXPECT_EQ(second->Count("Activate"), 2) << "activating again starts it again";
    Frames(6);
    EXPECT_EQ(first->fixedSteps, 0);
    EXPECT_EQ(second->fixedSteps, 5);

    first->Force(true);
    Frames(6);
    EXPECT_EQ(first->fixedSteps, 5);
    EXPECT_EQ(first->lateUpdates, 6);
    // A switched-off component is not called, forced or active.
    first->SetEnabled(false);
    second->SetEnabled(false);
    first->Clear();
    second->Clear();
    Frames(6);
    EXPECT_EQ(first->fixedSteps + second->fixedSteps + first->lateUpdates + second->lateUpdates, 0);
}

TEST_F(PuppetBehaviours, HooksForResurrectionAndReactivation) {
    first->Clear();
    puppet->Kill();
    Frames(30);
    puppet->Resurrect();
    Frames(1);
    EXPECT_EQ(first->Count("Resurrect"), 1);
    EXPECT_EQ(second->Count("Resurrect"), 1);

    puppet->SetMode(PuppetMode::Kinematic);
    puppet->SetMode(PuppetMode::Active);
    puppet->SetEnabled(false);
    puppet->SetEnabled(true);
    EXPECT_EQ(first->Count("Reactivate"), 2);
    EXPECT_EQ(second->Count("Reactivate"), 2);
}

TEST_F(PuppetBehaviours, AReconnectedMuscleReturnsToItsJoint) {
    first->Clear();
    Frames(30);
    const int arm = puppet->FindMuscle(HumanBone::LeftUpperArm)->Index;
    puppet->DisconnectMuscle(arm);
    EXPECT_FALSE(M(HumanBone::LeftUpperArm).IsConnected());
    Body(HumanBone::LeftUpperArm).AddForce({-6, 2, 0}, ForceMode::VelocityChange);
    Frames(20);
    const glm::vec3 shoulder = M(HumanBone::LeftUpperArm).TargetPosition();
    EXPECT_GT(glm::distance(Body(HumanBone::LeftUpperArm).position(), shoulder), 0.3f) << "a loose arm flies off";
    puppet->ReconnectMuscle(arm);
    EXPECT_EQ(first->Count("Reconnected LeftUpperArm"), 1);
    EXPECT_LT(glm::distance(Body(HumanBone::LeftUpperArm).position(), shoulder), 0.05f) << "back at the shoulder";
    Seconds(1);
    EXPECT_LT(glm::distance(Body(HumanBone::LeftUpperArm).position(), M(HumanBone::LeftUpperArm).TargetPosition()), 0.02f);
    EXPECT_LT(MeanJointError(*puppet), 1.0f);
    EXPECT_TRUE(Finite(*puppet));
}

TEST_F(PuppetBehaviours, PuppetEventsSwitchBehaviourThenCallTheirMethods) {
    auto* balance = behaviours->AddComponent<PuppetBalance>();
    PuppetEvent e;
    e.SwitchToBehaviour = "PuppetBalance";
    e.Calls.calls.push_back(SceneEvent{behaviours, "RecordingBehaviour", "Mark", {Value(std::string("fell"))}});
    e.Fire(puppet);
    EXPECT_EQ(puppet->ActiveBehaviour(), balance);
    EXPECT_EQ(first->Count("Deactivate"), 1);
    EXPECT_EQ(first->Count("Mark fell"), 1);

    PuppetEvent missing;
    missing.SwitchToBehaviour = "NoSuchBehaviour";
    missing.Fire(puppet);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no behaviour NoSuchBehaviour"));
    EXPECT_EQ(puppet->ActiveBehaviour(), balance);
}

TEST_F(PuppetBehaviours, TheTargetIsPutOnTheGroundBelowItPastTheRagdoll) {
    puppet->Kill();
    Seconds(3);
    // The model's root above the lying body: the ray passes the ragdoll and lands on the ground.
    const glm::vec3 hips = Body(HumanBone::Hips).position();
    model->transform()->SetPosition({hips.x, 2.0f, hips.z});
    EXPECT_TRUE(first->GroundTarget(LayerMask::Everything()));
    EXPECT_NEAR(model->transform()->position().y, 0.0f, 0.01f);
    // Nothing below (past the edge of the ground): the root stays.
    model->transform()->SetPosition({500, 2, 0});
    EXPECT_FALSE(first->GroundTarget(LayerMask::Everything()));
    EXPECT_FLOAT_EQ(model->transform()->position().y, 2.0f);
    EXPECT_FALSE(first->GroundTarget(LayerMask::Nothing()));
}

}  // namespace
}  // namespace Testing
