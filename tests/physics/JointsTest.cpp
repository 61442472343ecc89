#include "engine/core/MathUtil.h"
#include "engine/physics/ConfigurableJoint.h"
#include "physics/PhysicsFixture.h"

using namespace Engine;

namespace Testing {
namespace {

class PhysicsJoints : public PhysicsFixture {
protected:
    // A kinematic upper limb with a dynamic lower limb hanging from its bottom.
    ConfigurableJoint* Limb(float swing) {
        upper = DynamicBox("Upper", {0, 3, 0}, {0.2f, 1, 0.2f});
        upper->SetIsKinematic(true);
        lower = DynamicBox("Lower", {0, 2, 0}, {0.2f, 1, 0.2f});
        auto* joint = lower->gameObject()->AddComponent<ConfigurableJoint>();
        joint->SetConnectedBody(upper);
        joint->SetAnchor({0, 0.5f, 0});
        joint->SetAxis({0, 1, 0});
        joint->SetSecondaryAxis({1, 0, 0});
        joint->SetSwingLimits(swing, swing);
        joint->SetTwistLimits(-10, 10);
        return joint;
    }
    float Bend() const { return Math::Angle(lower->transform()->up(), upper->transform()->up()); }

    Rigidbody* upper = nullptr;
    Rigidbody* lower = nullptr;
};

TEST_F(PhysicsJoints, AWorldJointHoldsItsAnchorInPlace) {
    Rigidbody* bob = DynamicBox("Bob", {0, 2, 0}, glm::vec3(0.2f));
    auto* joint = bob->gameObject()->AddComponent<ConfigurableJoint>();
    joint->SetAnchor({0, 1, 0});
    joint->SetSwingLimits(180, 180);
    joint->SetTwistLimits(-180, 180);
    Steps(1);
    EXPECT_TRUE(joint->isConnected());
    bob->SetVelocity({3, 0, 0});
    Steps(100);
    EXPECT_NEAR(glm::distance(bob->position(), glm::vec3(0, 3, 0)), 1.0f, 0.02f);
    EXPECT_GT(std::abs(bob->position().x), 0.05f) << "it swings";
}

TEST_F(PhysicsJoints, SwingLimitsStopTheLimb) {
    Physics::SetGravity({0, 0, 0});
    Limb(30);
    Steps(1);
    lower->AddForceAtPosition({4, 0, 0}, {0, 1.5f, 0}, ForceMode::VelocityChange);
    float most = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        most = std::max(most, Bend());
    }
    EXPECT_GT(most, 20.0f);
    EXPECT_LT(most, 34.0f);
    EXPECT_NEAR(glm::distance(lower->transform()->TransformPoint({0, 0.5f, 0}), glm::vec3(0, 2.5f, 0)), 0.0f, 0.02f)
        << "the anchor stays on the upper limb";
}

TEST_F(PhysicsJoints, TheDriveTurnsTheLimbToItsTarget) {
    Physics::SetGravity({0, 0, 0});
    ConfigurableJoint* joint = Limb(80);
    joint->SetAngularDrive({200, 20, 1000});
    joint->SetTargetRotation(Math::AngleAxis(40, {0, 0, 1}));
    Steps(150);
    EXPECT_NEAR(Bend(), 40.0f, 3.0f);

    joint->SetAngularDrive({200, 20, 0.01f});
    joint->SetTargetRotation(glm::quat(1, 0, 0, 0));
    Steps(50);
    EXPECT_GT(Bend(), 35.0f) << "a tiny maximum force cannot bring it back";
}

TEST_F(PhysicsJoints, TheRestPoseSurvivesABodySwitchingKinematicAndBack) {
    Physics::SetGravity({0, 0, 0});
    ConfigurableJoint* joint = Limb(80);
    joint->SetAngularDrive({200, 20, 1000});
    joint->SetTargetRotation(Math::AngleAxis(50, {0, 0, 1}));
    Steps(150);
    ASSERT_NEAR(Bend(), 50.0f, 3.0f);
    // Frozen bent (as a ragdoll limb is while animated), released again, told to hold its rest.
    lower->SetIsKinematic(true);
    Steps(2);
    lower->SetIsKinematic(false);
    joint->SetTargetRotation(glm::quat(1, 0, 0, 0));
    Steps(150);
    EXPECT_LT(Bend(), 3.0f) << "the rest pose is the one the joint was made in, not the bent one";
    // The same for a world joint: its anchor stays where it was made.
    Rigidbody* bob = DynamicBox("Bob", {5, 2, 0}, glm::vec3(0.2f));
    auto* hook = bob->gameObject()->AddComponent<ConfigurableJoint>();
    hook->SetAnchor({0, 1, 0});
    hook->SetSwingLimits(180, 180);
    hook->SetTwistLimits(-180, 180);
    Steps(1);
    bob->SetVelocity({2, 0, 0});
    Steps(20);
    bob->SetIsKinematic(true);
    bob->SetIsKinematic(false);
    Steps(40);
    EXPECT_NEAR(glm::distance(bob->position(), glm::vec3(5, 3, 0)), 1.0f, 0.03f);
}

TEST_F(PhysicsJoints, AJointWaitsWhileItsConnectedBodyIsSwitchedOff) {
    ConfigurableJoint* joint = Limb(30);
    Steps(1);
    ASSERT_TRUE(joint->isConnected());
    upper->gameObject()->SetActive(false);
    EXPECT_FALSE(joint->isConnected());
    upper->gameObject()->SetActive(true);
    EXPECT_TRUE(joint->isConnected());

    Object("Loose", {5, 0, 0})->AddComponent<ConfigurableJoint>();
    Steps(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ConfigurableJoint on 'Loose' needs a Rigidbody on the same object"));
}

}  // namespace
}  // namespace Testing
