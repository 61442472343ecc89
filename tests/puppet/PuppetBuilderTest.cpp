/*
 * Checks how a puppet comes into being: built by PuppetBuilder from a humanoid model, loaded from
 * a JSON template, copied from a live one, or hand-made in content. JSON goes through Load into
 * the fixture's world, frames are stepped where set-up needs them, and the tests then read the
 * puppet's muscle list. Failures surface as a null result, as text in the error string or as lines
 * in _log, so the bad-input tests look there.
 */
#include <nlohmann/json.hpp>

#include "engine/core/SceneLoader.h"
#include "engine/physics/Collider.h"
#include "engine/puppet/HumanJointLimits.h"
#include "engine/puppet/PuppetBalance.h"
#include "puppet/PuppetFixture.h"

using namespace Engine;
using Json = nlohmann::json;

namespace Testing {
namespace {

class PuppetBuilding : public PuppetFixture {
protected:
    // The player's layout: Model (the humanoid), Puppet (built from the model's rig), Behaviours.
    static Json PlayerTemplate(bool puppetFirst = false) {
        Json model = {{"name", "Model"}, {"components", {{{"type", "Humanoid"}, {"_height", 1.7}}}}};
        Json puppet = {{"name", "Puppet"},
                       {"components",
                        {{{"type", "Puppet"},
                          {"_targetRoot", {{"ref", "Model"}}},
                          {"_buildFromRig", true},
                          {"_build", {{"TotalMass", 60}, {"Layer", 9}}},
                          {"_state", "Alive"},
                          {"_mode", "Active"}}}}};
        Json behaviours = {{"name", "Behaviours"},
                           {"components", {{{"type", "PuppetBalance"}, {"_knockOutDistance", 0.4}}}}};
        // The two orders test references in both directions: with the puppet first, _targetRoot
        // names a sibling that comes later in the list. The default order puts Model at 0, Puppet
        // at 1 and Behaviours at 2, and tests that edit the JSON by index depend on that.
        Json children =
            puppetFirst ? Json::array({puppet, model, behaviours}) : Json::array({model, puppet, behaviours});
        return {{"name", "Player"}, {"children", children}};
    }

    // Callers assert on the returned pointer before they use it, and print error when it is null.
    GameObject* Load(const Json& j, std::string& error) {
        return SceneLoader::BuildObject(GetWorld(), j, "test player", error);
    }

    static float TotalMass(const Puppet& p) {
        float sum = 0;
        for (const Muscle& m : p.Muscles()) sum += m.body->Mass();
        return sum;
    }
};

// Walks the muscle list in index order, so by the time a muscle is checked the one it hangs from
// has been checked too. Index 0 is the root and takes its own branch.
TEST_F(PuppetBuilding, TheRagdollHasAMusclePerMainBoneHipsFirstJointedWithHumanLimits) {
    ASSERT_TRUE(Standing());
    ASSERT_EQ(_puppet->MuscleCount(), PuppetBuilder::MuscleCount);
    for (int i = 0; i < _puppet->MuscleCount(); ++i) {
        const Muscle& m = _puppet->Muscles()[static_cast<size_t>(i)];
        EXPECT_EQ(m.bone, PuppetBuilder::MuscleBones()[static_cast<size_t>(i)]);
        EXPECT_EQ(m.target.Get(), Bone(m.bone));
        EXPECT_TRUE(m.body->GetComponent<Collider>()) << m.Name();
        // The limits also name a parent bone, which makes them the reference for the muscle tree:
        // the muscle found through parentIndex must be for that bone.
        const HumanJointLimits* limits = HumanJointLimits::For(m.bone);
        if (i == 0) {
            EXPECT_EQ(m.bone, HumanBone::Hips);
            EXPECT_EQ(m.parentIndex, -1);
            EXPECT_FALSE(limits);
            continue;
        }
        ASSERT_TRUE(limits) << m.Name();
        // Both bounds end the test on failure because parentIndex is cast to size_t next, where -1
        // would become a huge index.
        ASSERT_GE(m.parentIndex, 0);
        ASSERT_LT(m.parentIndex, i) << "parents come first";
        const Muscle& parent = _puppet->Muscles()[static_cast<size_t>(m.parentIndex)];
        EXPECT_EQ(parent.bone, limits->parent);
        ASSERT_TRUE(m.joint);
        EXPECT_EQ(m.joint->ConnectedBody(), parent.body.Get());
        EXPECT_TRUE(m.joint->IsConnected());
    }
    EXPECT_NEAR(TotalMass(*_puppet), 75.0f, 0.01f);
    EXPECT_GT(Body(HumanBone::Hips).Mass(), 5 * Body(HumanBone::LeftFoot).Mass());
    // Mirror images: the right knee bends the same way, the right shoulder the other way round.
    const HumanJointLimits* lk = HumanJointLimits::For(HumanBone::LeftLowerLeg);
    const HumanJointLimits* rk = HumanJointLimits::For(HumanBone::RightLowerLeg);
    EXPECT_EQ(lk->lowTwist, rk->lowTwist);
    EXPECT_EQ(lk->highTwist, rk->highTwist);
    const HumanJointLimits* ls = HumanJointLimits::For(HumanBone::LeftUpperArm);
    const HumanJointLimits* rs = HumanJointLimits::For(HumanBone::RightUpperArm);
    // Mirroring swaps the two ends and their signs: if the left shoulder twisted from -30 to 80,
    // the right would run from -80 to 30, and -30 equals -(30).
    EXPECT_EQ(ls->lowTwist, -rs->highTwist);
    EXPECT_FALSE(HumanJointLimits::For(HumanBone::LeftHand)) << "hands ride on the forearms";
}

TEST_F(PuppetBuilding, ATemplateBuildsThePuppetFromTheModelsRig) {
    for (bool puppetFirst : {false, true}) {
        std::string error;
        GameObject* player = Load(PlayerTemplate(puppetFirst), error);
        ASSERT_TRUE(player) << error;
        auto* p = player->GetTransform()->Find("Puppet")->GetGameObject()->GetComponent<Puppet>();
        ASSERT_TRUE(p);
        // A puppet made before its model is set up before the first frame's starts.
        if (puppetFirst) Frames(1);
        // With the model first no frame has run yet, so the puppet has to be initiated by the time
        // Load returns; with the puppet first it gets one frame.
        ASSERT_TRUE(p->IsInitiated()) << "puppet first: " << puppetFirst;
        EXPECT_EQ(p->MuscleCount(), PuppetBuilder::MuscleCount);
        EXPECT_NEAR(TotalMass(*p), 60.0f, 0.01f);
        EXPECT_EQ(p->Muscles()[0].body->GetGameObject()->Layer(), 9);
        // The rig scales with its height: 1.7 / 1.8 * 1.6 is about 1.511, so a head left at the
        // unscaled 1.6 would miss the 0.01 tolerance.
        EXPECT_NEAR(p->Muscles()[3].body->Position().y, 1.7f / 1.8f * 1.6f, 0.01f) << "the head of a 1.7 m rig";
        auto* balance = player->GetTransform()->Find("Behaviours")->GetGameObject()->GetComponent<PuppetBalance>();
        EXPECT_EQ(p->ActiveBehaviour(), balance);
        Seconds(1);
        EXPECT_LT(FastestBody(*p), 0.01f);
        // Removed at once, since the next pass loads its player at the same spot and would
        // otherwise share it with this one.
        DestroyImmediate(player);
    }
    EXPECT_EQ(_log.Count(LogLevel::Error), 0);
}

TEST_F(PuppetBuilding, ABadTuningNumberIsReportedAndTheDefaultUsed) {
    Json j = PlayerTemplate();
    // Index 1 is the Puppet and 2 the Behaviours in the default order. The first line adds a field
    // the template lacks, the second overwrites its 0.4.
    j["children"][1]["components"][0]["_pinSpring"] = -5;
    j["children"][2]["components"][0]["_knockOutDistance"] = -1;
    std::string error;
    GameObject* player = Load(j, error);
    ASSERT_TRUE(player) << error;
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "Player/Puppet': _pinSpring must be a number from 0"));
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "_knockOutDistance must be a number from 0"));
    auto* p = player->GetTransform()->Find("Puppet")->GetGameObject()->GetComponent<Puppet>();
    auto* balance = player->GetTransform()->Find("Behaviours")->GetGameObject()->GetComponent<PuppetBalance>();
    Seconds(1);
    EXPECT_TRUE(p->IsInitiated());
    EXPECT_TRUE(balance->IsNormal()) << "standing, not knocked out by a negative distance";
    EXPECT_LT(FastestBody(*p), 0.01f);
}

TEST_F(PuppetBuilding, ACopyOfALivePuppetHasItsOwnRagdoll) {
    std::string error;
    GameObject* player = Load(PlayerTemplate(), error);
    ASSERT_TRUE(player) << error;
    auto* original = player->GetTransform()->Find("Puppet")->GetGameObject()->GetComponent<Puppet>();
    original->Kill();
    Seconds(3);  // lying in a heap: the copy must not take its joints from that pose
    GameObject* copy = Instantiate(*player);
    // Four metres aside keeps the two ragdolls from overlapping, and the move comes before the
    // copy's first frame.
    copy->GetTransform()->SetPosition({4, 0, 0});
    auto* p = copy->GetTransform()->Find("Puppet")->GetGameObject()->GetComponent<Puppet>();
    Frames(1);
    ASSERT_TRUE(p->IsInitiated());
    ASSERT_EQ(p->MuscleCount(), PuppetBuilder::MuscleCount);
    Transform* model = copy->GetTransform()->Find("Model");
    // A copy that still referred to the original's parts would pass the count above, so each body
    // and target must sit under the copy, and FromBody must lead from the body to the copy's
    // puppet.
    for (const Muscle& m : p->Muscles()) {
        EXPECT_TRUE(m.body->GetTransform()->IsChildOf(*copy->GetTransform())) << m.Name();
        EXPECT_TRUE(m.target->IsChildOf(*model)) << m.Name();
        EXPECT_EQ(Puppet::FromBody(m.body.Get()), p);
    }
    p->Resurrect();
    Seconds(1);
    EXPECT_EQ(p->State(), PuppetState::Alive);
    EXPECT_EQ(original->State(), PuppetState::Dead);
    EXPECT_TRUE(Finite(*p));
}

// One row of the table further down: name becomes the test's suffix, so it must be unique and made
// of letters, digits or underscores, and expected is a substring, not the whole message.
struct BadPuppet {
    const char* name;
    Json puppet;           // the Puppet component's fields
    const char* expected;  // in the error
};

// Uses WithParamInterface rather than TestWithParam, because the fixture already derives from
// testing::Test and a second copy of that base would make it ambiguous.
class PuppetBadContent : public PuppetBuilding, public ::testing::WithParamInterface<BadPuppet> {};

TEST_P(PuppetBadContent, IsReportedAndThePuppetStaysIdle) {
    // A model, a hand-made two-body ragdoll (B jointed to A) and the puppet under test.
    Json j = Json::parse(R"({"name": "Player", "children": [
        {"name": "Model", "children": [{"name": "Hips", "children": [{"name": "Spine"}]}]},
        {"name": "Ragdoll", "children": [
            {"name": "A", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
            {"name": "B", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"},
                                         {"type": "ConfigurableJoint", "_connectedBody": {"ref": "Ragdoll/A"}}]}]},
        {"name": "Puppet", "components": []}]})");
    Json puppet = GetParam().puppet;
    puppet["type"] = "Puppet";
    j["children"][2]["components"].push_back(puppet);
    std::string error;
    GameObject* player = Load(j, error);
    // The fault may show at either of two points: Load returns null with the text in error, or the
    // object loads and the puppet logs the text and stays uninitiated. A row passes either way, so
    // it does not say which one applies.
    if (!player) {
        EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
        return;
    }
    Frames(2);
    auto* p = player->GetTransform()->Find("Puppet")->GetGameObject()->GetComponent<Puppet>();
    EXPECT_FALSE(p->IsInitiated());
    EXPECT_TRUE(_log.Contains(LogLevel::Error, GetParam().expected)) << "log has no \"" << GetParam().expected << "\"";
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "Player/Puppet"));
}

// The model these rows refer to has plain transforms and no Humanoid, which is what makes the last
// row fail. In ChildBeforeParent, B's joint connects to A, yet B is listed at index 0 and A at 1,
// so the parent has no entry yet when B is reached. SameBodyTwice gives A two different targets,
// so the repeat is in the body alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, PuppetBadContent,
    ::testing::Values(BadPuppet{"NoTargetRoot", {{"_buildFromRig", true}}, "_targetRoot"},
                      BadPuppet{"NoMuscles", {{"_targetRoot", {{"ref", "Model"}}}}, "has no muscles"},
                      BadPuppet{"ChildBeforeParent",
                                {{"_targetRoot", {{"ref", "Model"}}},
                                 {"_muscles",
                                  {{{"Body", {{"ref", "Ragdoll/B"}}}, {"Target", {{"ref", "Model/Hips/Spine"}}}},
                                   {{"Body", {{"ref", "Ragdoll/A"}}}, {"Target", {{"ref", "Model/Hips"}}}}}}},
                                "list parents before children"},
                      BadPuppet{
                          "MuscleWithoutTarget",
                          {{"_targetRoot", {{"ref", "Model"}}}, {"_muscles", {{{"Body", {{"ref", "Ragdoll/A"}}}}}}},
                          "has no Target"},
                      BadPuppet{"SameBodyTwice",
                                {{"_targetRoot", {{"ref", "Model"}}},
                                 {"_muscles",
                                  {{{"Body", {{"ref", "Ragdoll/A"}}}, {"Target", {{"ref", "Model/Hips"}}}},
                                   {{"Body", {{"ref", "Ragdoll/A"}}}, {"Target", {{"ref", "Model/Hips/Spine"}}}}}}},
                                "again"},
                      BadPuppet{"UnknownState", {{"_targetRoot", {{"ref", "Model"}}}, {"_state", "Sleepy"}}, "Sleepy"},
                      BadPuppet{"NoHumanoidToBuildFrom",
                                {{"_targetRoot", {{"ref", "Model"}}}, {"_buildFromRig", true}},
                                "has no Humanoid"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PuppetBuilding, ABuildThatCannotBeMadeLeavesNothingBehind) {
    _model = Model();
    PuppetBuildOptions options;
    options.totalMass = -5;
    // Counted after the model exists, so whatever a failed build left behind would raise the
    // number.
    const size_t objects = _world->Objects().size();
    EXPECT_EQ(PuppetBuilder::Build(*_model, options), nullptr);
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "mass must be positive"));
    GameObject* bare = GetWorld().CreateObject("Bare");
    EXPECT_EQ(PuppetBuilder::Build(*bare), nullptr);
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "Bare has no Humanoid"));
    Frames(1);
    EXPECT_EQ(_world->Objects().size(), objects + 1) << "only the bare object is new";
}

TEST_F(PuppetBuilding, AHandMadeRagdollFromContentFollowsItsTargets) {
    // Two boxes: a hips body and a spine body jointed to it, following two bones of a model
    // (any transforms will do as targets).
    Json j = Json::parse(R"({"name": "Player", "children": [
        {"name": "Model", "children": [{"name": "Hips", "position": [0, 0.985, 0],
                                        "children": [{"name": "Spine", "position": [0, 0.105, -0.005]}]}]},
        {"name": "Ragdoll", "children": [
            {"name": "A", "position": [0, 0.985, 0],
             "components": [{"type": "BoxCollider", "_size": [0.3, 0.2, 0.2]}, {"type": "Rigidbody", "_mass": 10}]},
            {"name": "B", "position": [0, 1.09, -0.005],
             "components": [{"type": "BoxCollider", "_size": [0.25, 0.2, 0.18], "_center": [0, 0.1, 0]},
                            {"type": "Rigidbody", "_mass": 10},
                            {"type": "ConfigurableJoint", "_connectedBody": {"ref": "Ragdoll/A"}}]}]},
        {"name": "Puppet", "components": [{"type": "Puppet", "_targetRoot": {"ref": "Model"}, "_muscles": [
            {"Body": {"ref": "Ragdoll/A"}, "Target": {"ref": "Model/Hips"}},
            {"Body": {"ref": "Ragdoll/B"}, "Target": {"ref": "Model/Hips/Spine"}, "Props": {"PinWeight": 0.5}}]}]}]})");
    std::string error;
    GameObject* player = Load(j, error);
    ASSERT_TRUE(player) << error;
    auto* p = player->GetTransform()->Find("Puppet")->GetGameObject()->GetComponent<Puppet>();
    Frames(1);
    ASSERT_TRUE(p->IsInitiated());
    // The content states no parent: it follows from B's joint, whose connected body is A, the
    // muscle at index 0.
    EXPECT_EQ(p->Muscles()[1].parentIndex, 0);
    EXPECT_EQ(p->Muscles()[1].props.pinWeight, 0.5f);
    // The bodies were placed on their targets (0.985 + 0.105 = 1.09 for B), so this shift by 1 in
    // z is what they have to make up. Spine sits at -0.005 from Hips, so B should end at 1 - 0.005
    // = 0.995, even with half the pin weight.
    player->GetTransform()->Find("Model")->SetPosition({0, 0, 1});
    Seconds(2);
    EXPECT_NEAR(p->Muscles()[0].body->Position().z, 1.0f, 0.02f);
    EXPECT_NEAR(p->Muscles()[1].body->Position().z, 0.995f, 0.02f);
}

}  // namespace
}  // namespace Testing
