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
        Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
        body = GameObject::Create("Body");
        humanoid = Humanoid::Create(*body);
        ik = body->AddComponent<BodyIK>();
        ik->SetUpdateAutomatically(false);
        grounder = body->AddComponent<Grounder>();
    }
    static void Box(const char* name, const glm::vec3& at, const glm::vec3& size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize(size);
    }
    // Solves by hand, as the weapon IK pass does, each frame starting from the rest pose.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            humanoid->ResetPose();
            Step();
            ik->Solve();
        }
    }
    GameObject* body = nullptr;
    Humanoid* humanoid = nullptr;
    BodyIK* ik = nullptr;
    Grounder* grounder = nullptr;
};

TEST_F(GrounderTest, FlatGroundLeavesThePoseAlone) {
    const glm::vec3 foot = humanoid->Bone(HumanBone::LeftFoot)->position();
    Frames(20);
    EXPECT_LT(glm::distance(humanoid->Bone(HumanBone::LeftFoot)->position(), foot), 1e-3f);
    EXPECT_NEAR(grounder->PelvisOffset(), 0.0f, 1e-4f);
}

TEST_F(GrounderTest, AFootOnAStepRisesAndTheOtherKeepsTheGround) {
    // A 12 cm step under the left foot only.
    Box("Step", {-0.2f, 0.06f, 0}, {0.3f, 0.12f, 1});
    const glm::vec3 left = humanoid->Bone(HumanBone::LeftFoot)->position();
    const glm::vec3 right = humanoid->Bone(HumanBone::RightFoot)->position();
    Frames(60);
    EXPECT_NEAR(grounder->FootOffset(0), 0.12f, 0.005f);
    EXPECT_NEAR(humanoid->Bone(HumanBone::LeftFoot)->position().y, left.y + 0.12f, 0.005f);
    EXPECT_NEAR(humanoid->Bone(HumanBone::RightFoot)->position().y, right.y, 0.005f);
}

TEST_F(GrounderTest, LowerGroundUnderOneFootBringsThePelvisDown) {
    body->transform()->SetPosition({0, 0.1f, 0});  // the body stands 10 cm up, on a ledge at the right
    Box("Ledge", {0.35f, 0.05f, 0}, {0.5f, 0.1f, 1});
    const glm::vec3 hips = humanoid->Bone(HumanBone::Hips)->position();
    const glm::vec3 left = humanoid->Bone(HumanBone::LeftFoot)->position();
    Frames(60);
    EXPECT_NEAR(humanoid->Bone(HumanBone::LeftFoot)->position().y, left.y - 0.1f, 0.005f);
    EXPECT_NEAR(humanoid->Bone(HumanBone::Hips)->position().y, hips.y - 0.1f, 0.01f);
}

}  // namespace
}  // namespace Testing
