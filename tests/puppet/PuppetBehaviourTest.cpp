/*
 * Checks which calls a puppet makes to its behaviours and when, using components that record them.
 * SetUp puts two recorders on one object before the ragdoll is built, so the first becomes active
 * and the second is only initiated. The tests then act on the puppet or on a behaviour, step some
 * frames and compare the recorded names and step counts, often after clearing what SetUp left.
 * Others work on the bodies themselves: an arm taken off and put back, and the model's root set
 * down on the ground below it.
 */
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
        _root = GetWorld().CreateObject("Player");
        _model = GetWorld().CreateObject("Model", _root->GetTransform());
        Humanoid::Create(*_model);
        _behaviours = GetWorld().CreateObject("Behaviours", _root->GetTransform());
        // The order matters: the first recorder added is the one the puppet activates, and the
        // tests count on _second being idle.
        _first = _behaviours->AddComponent<RecordingBehaviour>();
        _second = _behaviours->AddComponent<RecordingBehaviour>();
        _puppet = PuppetBuilder::Build(*_model, {}, _root->GetTransform());
        ASSERT_TRUE(_puppet);
    }

    GameObject* _root = nullptr;
    GameObject* _behaviours = nullptr;
    RecordingBehaviour* _first = nullptr;
    RecordingBehaviour* _second = nullptr;
};

TEST_F(PuppetBehaviours, TheFirstEnabledBehaviourIsActivatedWhenThePuppetIsSetUp) {
    EXPECT_EQ(_first->calls, (std::vector<std::string>{"Initiate", "Activate"}));
    EXPECT_EQ(_second->calls, std::vector<std::string>{"Initiate"});
    EXPECT_EQ(_puppet->ActiveBehaviour(), _first);
    EXPECT_EQ(_first->GetPuppet(), _puppet);
    EXPECT_EQ(_puppet->Behaviours().size(), 2u);

    Frames(6);  // 0.1 s: five physics steps
    // Six frames of 1/60 s make 0.1 s, which holds five physics steps of 0.02 s, while the late
    // update runs once a frame.
    EXPECT_EQ(_first->fixedSteps, 5);
    EXPECT_EQ(_first->lateUpdates, 6);
    EXPECT_EQ(_second->fixedSteps + _second->lateUpdates, 0) << "not active";

    // A behaviour that joins later is set up at its creation.
    auto* late = _behaviours->AddComponent<RecordingBehaviour>();
    EXPECT_EQ(late->calls, std::vector<std::string>{"Initiate"});
}

TEST_F(PuppetBehaviours, ActivatingSwitchesAndForcedActiveKeepsABehaviourRunning) {
    _first->Clear();
    _second->Activate();
    EXPECT_EQ(_first->calls, std::vector<std::string>{"Deactivate"});
    // Only _first was cleared, so the "Initiate" from SetUp is still at the head of this list.
    EXPECT_EQ(_second->calls, (std::vector<std::string>{"Initiate", "Activate"}));
    _second->Activate();
    EXPECT_EQ(_second->Count("Activate"), 2) << "activating again starts it again";
    Frames(6);
    EXPECT_EQ(_first->fixedSteps, 0);
    EXPECT_EQ(_second->fixedSteps, 5);

    // _second is still the active one; forcing makes _first run beside it without taking its
    // place.
    _first->Force(true);
    Frames(6);
    EXPECT_EQ(_first->fixedSteps, 5);
    EXPECT_EQ(_first->lateUpdates, 6);
    // A switched-off component is not called, forced or active.
    _first->SetEnabled(false);
    // One is forced and the other active, so both ways of being called are shown to stop when the
    // component is off.
    _second->SetEnabled(false);
    _first->Clear();
    _second->Clear();
    Frames(6);
    EXPECT_EQ(_first->fixedSteps + _second->fixedSteps + _first->lateUpdates + _second->lateUpdates, 0);
}

TEST_F(PuppetBehaviours, HooksForResurrectionAndReactivation) {
    _first->Clear();
    _puppet->Kill();
    Frames(30);
    _puppet->Resurrect();
    Frames(1);
    EXPECT_EQ(_first->Count("Resurrect"), 1);
    // The second recorder was never activated, so this hook reaches idle behaviours as well.
    EXPECT_EQ(_second->Count("Resurrect"), 1);

    _puppet->SetMode(PuppetMode::Kinematic);
    _puppet->SetMode(PuppetMode::Active);
    _puppet->SetEnabled(false);
    _puppet->SetEnabled(true);
    // One call comes from the return from Kinematic to Active, the other from switching the puppet
    // back on.
    EXPECT_EQ(_first->Count("Reactivate"), 2);
    EXPECT_EQ(_second->Count("Reactivate"), 2);
}

TEST_F(PuppetBehaviours, AReconnectedMuscleReturnsToItsJoint) {
    _first->Clear();
    Frames(30);
    // Disconnecting and reconnecting take the muscle's index, so it is looked up once by bone.
    const int arm = _puppet->FindMuscle(HumanBone::LeftUpperArm)->index;
    _puppet->DisconnectMuscle(arm);
    EXPECT_FALSE(M(HumanBone::LeftUpperArm).IsConnected());
    Body(HumanBone::LeftUpperArm).AddForce({-6, 2, 0}, ForceMode::VelocityChange);
    Frames(20);
    // The target belongs to the animated pose, not to the loose body, so it still marks the
    // shoulder after the arm has flown off.
    const glm::vec3 shoulder = M(HumanBone::LeftUpperArm).TargetPosition();
    EXPECT_GT(glm::distance(Body(HumanBone::LeftUpperArm).Position(), shoulder), 0.3f) << "a loose arm flies off";
    _puppet->ReconnectMuscle(arm);
    EXPECT_EQ(_first->Count("Reconnected LeftUpperArm"), 1);
    // No frame runs between reconnecting and this check: the arm has to be put back at once, not
    // pulled in by its joint over time.
    EXPECT_LT(glm::distance(Body(HumanBone::LeftUpperArm).Position(), shoulder), 0.05f) << "back at the shoulder";
    Seconds(1);
    // The target is read anew, since the pose may have moved during the second, and the tolerance
    // is now 2 cm instead of 5.
    EXPECT_LT(glm::distance(Body(HumanBone::LeftUpperArm).Position(), M(HumanBone::LeftUpperArm).TargetPosition()),
              0.02f);
    EXPECT_LT(MeanJointError(*_puppet), 1.0f);
    EXPECT_TRUE(Finite(*_puppet));
}

TEST_F(PuppetBehaviours, PuppetEventsSwitchBehaviourThenCallTheirMethods) {
    // Added after the puppet was set up, so it is not active yet and the event has to find it by
    // its type name.
    auto* balance = _behaviours->AddComponent<PuppetBalance>();
    PuppetEvent e;
    e.switchToBehaviour = "PuppetBalance";
    e.calls.calls.push_back(SceneEvent{_behaviours, "RecordingBehaviour", "Mark", {Value(std::string("fell"))}});
    e.Fire(_puppet);
    EXPECT_EQ(_puppet->ActiveBehaviour(), balance);
    EXPECT_EQ(_first->Count("Deactivate"), 1);
    // The call names the object and the component type, and with two recorders there the first one
    // gets it, even though the switch has just deactivated it.
    EXPECT_EQ(_first->Count("Mark fell"), 1);

    PuppetEvent missing;
    missing.switchToBehaviour = "NoSuchBehaviour";
    missing.Fire(_puppet);
    // An unknown name is logged as an error and leaves the active behaviour in place.
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "no behaviour NoSuchBehaviour"));
    EXPECT_EQ(_puppet->ActiveBehaviour(), balance);
}

TEST_F(PuppetBehaviours, TheTargetIsPutOnTheGroundBelowItPastTheRagdoll) {
    _puppet->Kill();
    Seconds(3);
    // The model's root above the lying body: the ray passes the ragdoll and lands on the ground.
    const glm::vec3 hips = Body(HumanBone::Hips).Position();
    // Right above the hips the way down leads through the lying body. A ray that stopped on it
    // would leave the root well above the 0.01 m allowed below.
    _model->GetTransform()->SetPosition({hips.x, 2.0f, hips.z});
    EXPECT_TRUE(_first->GroundTarget(LayerMask::Everything()));
    EXPECT_NEAR(_model->GetTransform()->Position().y, 0.0f, 0.01f);
    // Nothing below (past the edge of the ground): the root stays.
    _model->GetTransform()->SetPosition({500, 2, 0});
    EXPECT_FALSE(_first->GroundTarget(LayerMask::Everything()));
    EXPECT_FLOAT_EQ(_model->GetTransform()->Position().y, 2.0f);
    EXPECT_FALSE(_first->GroundTarget(LayerMask::Nothing()));
}

}  // namespace
}  // namespace Testing
