/*
 * Stands a humanoid on box colliders and checks how the grounder shifts the feet and pelvis to
 * meet the ground. A test places its boxes, notes bone positions in world space, then calls
 * Frames, which resets the pose, steps the world and solves the body IK by hand. The expected
 * heights follow from the box geometry, so a moved box needs new numbers in the checks.
 */
#include "engine/anim/Humanoid.h"
#include "engine/ik/BodyIK.h"
#include "engine/ik/Grounder.h"
#include "engine/physics/BoxCollider.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace Testing {
namespace {

class GrounderTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // A box is centred on its position, so a centre at y = -0.5 with height 1 puts the floor's
        // top at y = 0.
        Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
        _body = GetWorld().CreateObject("Body");
        _humanoid = Humanoid::Create(*_body);
        _ik = _body->AddComponent<BodyIK>();
        // Frames calls Solve itself, so an automatic solve inside Step would solve the same pose
        // twice.
        _ik->SetUpdateAutomatically(false);
        _grounder = _body->AddComponent<Grounder>();
    }
    void Box(const char* name, const glm::vec3& at, const glm::vec3& size) {
        GameObject* go = GetWorld().CreateObject(name);
        go->GetTransform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize(size);
    }
    // Solves by hand, as the weapon IK pass does, each frame starting from the rest pose.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            _humanoid->ResetPose();
            Step();
            _ik->Solve();
        }
    }
    GameObject* _body = nullptr;
    Humanoid* _humanoid = nullptr;
    BodyIK* _ik = nullptr;
    Grounder* _grounder = nullptr;
};

TEST_F(GrounderTest, FlatGroundLeavesThePoseAlone) {
    const glm::vec3 foot = _humanoid->Bone(HumanBone::LeftFoot)->Position();
    Frames(20);
    EXPECT_LT(glm::distance(_humanoid->Bone(HumanBone::LeftFoot)->Position(), foot), 1e-3f);
    EXPECT_NEAR(_grounder->PelvisOffset(), 0.0f, 1e-4f);
}

TEST_F(GrounderTest, AFootOnAStepRisesAndTheOtherKeepsTheGround) {
    // A 12 cm step under the left foot only.
    Box("Step", {-0.2f, 0.06f, 0}, {0.3f, 0.12f, 1});
    const glm::vec3 left = _humanoid->Bone(HumanBone::LeftFoot)->Position();
    const glm::vec3 right = _humanoid->Bone(HumanBone::RightFoot)->Position();
    Frames(60);
    // Foot 0 is the left one. The step's top is at 0.06 + 0.12 / 2 = 0.12.
    EXPECT_NEAR(_grounder->FootOffset(0), 0.12f, 0.005f);
    EXPECT_NEAR(_humanoid->Bone(HumanBone::LeftFoot)->Position().y, left.y + 0.12f, 0.005f);
    EXPECT_NEAR(_humanoid->Bone(HumanBone::RightFoot)->Position().y, right.y, 0.005f);
}

TEST_F(GrounderTest, LowerGroundUnderOneFootBringsThePelvisDown) {
    _body->GetTransform()->SetPosition({0, 0.1f, 0});  // the body stands 10 cm up, on a ledge at the right
    Box("Ledge", {0.35f, 0.05f, 0}, {0.5f, 0.1f, 1});
    // The ledge spans x from 0.1 to 0.6, so the left foot has only the floor, 0.1 below it.
    // Positions are read after the body is raised and so include that height.
    const glm::vec3 hips = _humanoid->Bone(HumanBone::Hips)->Position();
    const glm::vec3 left = _humanoid->Bone(HumanBone::LeftFoot)->Position();
    Frames(60);
    EXPECT_NEAR(_humanoid->Bone(HumanBone::LeftFoot)->Position().y, left.y - 0.1f, 0.005f);
    EXPECT_NEAR(_humanoid->Bone(HumanBone::Hips)->Position().y, hips.y - 0.1f, 0.01f);
}

}  // namespace
}  // namespace Testing
