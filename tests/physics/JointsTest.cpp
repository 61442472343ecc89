/*
 * Exercises ConfigurableJoint by building small scenes of box bodies, stepping them at the
 * fixture's fixed rate and comparing positions, angles and counters afterwards. Some tests share a
 * two-body limb, whose upper part is kinematic so that movement shows up in the lower part alone;
 * others hang a single box from a point in the world. A joint is configured first and then
 * stepped, because the checks rely on the pose it was made in as its rest. Where a drive, a limit
 * or a velocity change is under test in the limb, gravity is turned off so that nothing else bends
 * it.
 */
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
        // Both boxes are 1 tall, so Upper spans y 2.5 to 3.5 and Lower 1.5 to 2.5. They meet at y
        // 2.5, which is where the anchor, 0.5 above Lower's centre, ends up. Tests that check (0,
        // 2.5, 0) depend on these numbers.
        _upper = DynamicBox("Upper", {0, 3, 0}, {0.2f, 1, 0.2f});
        _upper->SetIsKinematic(true);
        _lower = DynamicBox("Lower", {0, 2, 0}, {0.2f, 1, 0.2f});
        auto* joint = _lower->GetGameObject()->AddComponent<ConfigurableJoint>();
        joint->SetConnectedBody(_upper);
        joint->SetAnchor({0, 0.5f, 0});
        joint->SetAxis({0, 1, 0});
        joint->SetSecondaryAxis({1, 0, 0});
        joint->SetSwingLimits(swing, swing);
        joint->SetTwistLimits(-10, 10);
        return joint;
    }
    // Compares the long axes of the two boxes, so a pure twist about that axis reads as 0. The
    // result is in degrees and has no sign: a bend to the left and one to the right look the same.
    float Bend() const { return Math::Angle(_lower->GetTransform()->Up(), _upper->GetTransform()->Up()); }

    Rigidbody* _upper = nullptr;
    Rigidbody* _lower = nullptr;
};

TEST_F(PhysicsJoints, AWorldJointHoldsItsAnchorInPlace) {
    Rigidbody* bob = DynamicBox("Bob", {0, 2, 0}, glm::vec3(0.2f));
    auto* joint = bob->GetGameObject()->AddComponent<ConfigurableJoint>();
    // With no connected body the joint pins the box to the world. The anchor is 1 above the centre
    // at y 2, so the fixed point is (0, 3, 0) and the box becomes a pendulum of length 1.
    joint->SetAnchor({0, 1, 0});
    // The limits are opened fully, so the anchor is what holds the box and no angle limit can
    // disturb the swing.
    joint->SetSwingLimits(180, 180);
    joint->SetTwistLimits(-180, 180);
    Steps(1);
    EXPECT_TRUE(joint->IsConnected());
    bob->SetVelocity({3, 0, 0});
    Steps(100);
    EXPECT_NEAR(glm::distance(bob->Position(), glm::vec3(0, 3, 0)), 1.0f, 0.02f);
    EXPECT_GT(std::abs(bob->Position().x), 0.05f) << "it swings";
}

TEST_F(PhysicsJoints, SwingLimitsStopTheLimb) {
    Physics(GetWorld()).SetGravity({0, 0, 0});
    Limb(30);
    Steps(1);
    // The push lands on the lower end of the limb, 0.5 below its centre, so it turns the limb
    // about the joint as well as shoving it.
    _lower->AddForceAtPosition({4, 0, 0}, {0, 1.5f, 0}, ForceMode::VelocityChange);
    // The peak is tracked over the run because the limb may have swung back by the last step. It
    // has to pass 20, to prove the push was strong enough to test the limit of 30, and stay below
    // 34, which leaves some give for the solver.
    float most = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        most = std::max(most, Bend());
    }
    EXPECT_GT(most, 20.0f);
    EXPECT_LT(most, 34.0f);
    EXPECT_NEAR(glm::distance(_lower->GetTransform()->TransformPoint({0, 0.5f, 0}), glm::vec3(0, 2.5f, 0)), 0.0f, 0.02f)
        << "the anchor stays on the upper limb";
}

TEST_F(PhysicsJoints, TheDriveTurnsTheLimbToItsTarget) {
    Physics(GetWorld()).SetGravity({0, 0, 0});
    // The swing limit of 80 is well beyond the 40 degree target, so it is the drive that decides
    // where the limb stops.
    ConfigurableJoint* joint = Limb(80);
    joint->SetAngularDrive({200, 20, 1000});
    joint->SetTargetRotation(Math::AngleAxis(40, {0, 0, 1}));
    Steps(150);
    EXPECT_NEAR(Bend(), 40.0f, 3.0f);

    // The first two drive values are kept and just the maximum force drops, from 1000 to 0.01.
    // With gravity off nothing else can return the limb, so it should still be near 40 after a
    // second.
    joint->SetAngularDrive({200, 20, 0.01f});
    joint->SetTargetRotation(glm::quat(1, 0, 0, 0));
    Steps(50);
    EXPECT_GT(Bend(), 35.0f) << "a tiny maximum force cannot bring it back";
}

TEST_F(PhysicsJoints, TheRestPoseSurvivesABodySwitchingKinematicAndBack) {
    Physics(GetWorld()).SetGravity({0, 0, 0});
    ConfigurableJoint* joint = Limb(80);
    joint->SetAngularDrive({200, 20, 1000});
    joint->SetTargetRotation(Math::AngleAxis(50, {0, 0, 1}));
    Steps(150);
    ASSERT_NEAR(Bend(), 50.0f, 3.0f);
    // Frozen bent (as a ragdoll limb is while animated), released again, told to hold its rest.
    _lower->SetIsKinematic(true);
    // The steps run while the limb is frozen in its bend, which gives the joint the chance to take
    // that pose as its rest. If it did, the identity target below would hold the limb near 50
    // instead of bringing it back to 0.
    Steps(2);
    _lower->SetIsKinematic(false);
    joint->SetTargetRotation(glm::quat(1, 0, 0, 0));
    Steps(150);
    EXPECT_LT(Bend(), 3.0f) << "the rest pose is the one the joint was made in, not the bent one";
    // The same for a world joint: its anchor stays where it was made.
    Rigidbody* bob = DynamicBox("Bob", {5, 2, 0}, glm::vec3(0.2f));
    auto* hook = bob->GetGameObject()->AddComponent<ConfigurableJoint>();
    hook->SetAnchor({0, 1, 0});
    hook->SetSwingLimits(180, 180);
    hook->SetTwistLimits(-180, 180);
    Steps(1);
    bob->SetVelocity({2, 0, 0});
    Steps(20);
    // Here the switch goes there and back with no step in between, in mid swing. A joint that
    // anchored itself anew from the current pose would still have to give (5, 3, 0) as its fixed
    // point.
    bob->SetIsKinematic(true);
    bob->SetIsKinematic(false);
    Steps(40);
    EXPECT_NEAR(glm::distance(bob->Position(), glm::vec3(5, 3, 0)), 1.0f, 0.03f);
}

// A bot's ragdoll while it is animated: kinematic limbs with their shapes off cost the step
// nothing, and come back whole when the ragdoll goes physical.
TEST_F(PhysicsJoints, AFrozenLimbWithoutShapesLeavesTheSimulationAndComesBackWithItsJoint) {
    ConfigurableJoint* joint = Limb(30);
    Steps(1);
    // Kept as a copy, so the later counters can be compared with the state before the limb was
    // frozen.
    const PhysicsStats before = _physics->Stats();
    ASSERT_EQ(before.simulatedJoints, 1);
    auto* shape = _lower->GetComponent<BoxCollider>();
    _lower->SetIsKinematic(true);
    shape->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(_physics->Stats().simulatedBodies, before.simulatedBodies - 1);
    EXPECT_EQ(_physics->Stats().simulatedJoints, 0);
    // Carried by code while frozen, as the animation carries a limb.
    _lower->GetTransform()->SetPosition({0.3f, 2.0f, 0});
    Steps(3);
    EXPECT_NEAR(_lower->GetTransform()->Position().x, 0.3f, 1e-5f) << "nothing moved it but its Transform";
    shape->SetEnabled(true);
    _lower->SetIsKinematic(false);
    Steps(60);
    EXPECT_EQ(_physics->Stats().simulatedBodies, before.simulatedBodies);
    EXPECT_TRUE(joint->IsConnected());
    EXPECT_NEAR(glm::distance(_lower->GetTransform()->TransformPoint({0, 0.5f, 0}), glm::vec3(0, 2.5f, 0)), 0.0f, 0.03f)
        << "the limb hangs from its joint again";
}

TEST_F(PhysicsJoints, AJointWaitsWhileItsConnectedBodyIsSwitchedOff) {
    ConfigurableJoint* joint = Limb(30);
    Steps(1);
    ASSERT_TRUE(joint->IsConnected());
    // IsConnected is read right after the switch, with no step between, so the answer has to
    // follow the active state at once in both directions.
    _upper->GetGameObject()->SetActive(false);
    EXPECT_FALSE(joint->IsConnected());
    _upper->GetGameObject()->SetActive(true);
    EXPECT_TRUE(joint->IsConnected());

    Object("Loose", {5, 0, 0})->AddComponent<ConfigurableJoint>();
    Steps(1);
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "ConfigurableJoint on 'Loose' needs a Rigidbody on the same object"));
}

// Ragdolls come and go: joints and bodies leave in any order, in the same frame, and the joints
// left behind keep holding while new ones join.
TEST_F(PhysicsJoints, JointsAndBodiesLeaveInAnyOrderAndTheRestHold) {
    // Builds a box hanging 1 below a world anchor at (x, 3, 0). Callers place them 2 apart, so
    // neighbours do not touch.
    auto pendulum = [&](const std::string& name, float x) {
        Rigidbody* bob = DynamicBox(name, {x, 2, 0}, glm::vec3(0.2f));
        auto* joint = bob->GetGameObject()->AddComponent<ConfigurableJoint>();
        joint->SetAnchor({0, 1, 0});
        joint->SetSwingLimits(180, 180);
        joint->SetTwistLimits(-180, 180);
        return joint;
    };
    ConfigurableJoint* kept = pendulum("Kept", 0);
    ConfigurableJoint* removed = pendulum("Removed", 2);
    ConfigurableJoint* withBody = pendulum("WithBody", 4);
    ConfigurableJoint* lastOfAll = pendulum("LastOfAll", 6);
    // One joint between two bodies, whose connected body goes.
    Rigidbody* holder = DynamicBox("Holder", {8, 3, 0}, glm::vec3(0.2f));
    holder->SetIsKinematic(true);
    Rigidbody* hanging = DynamicBox("Hanging", {8, 2, 0}, glm::vec3(0.2f));
    auto* link = hanging->GetGameObject()->AddComponent<ConfigurableJoint>();
    link->SetConnectedBody(holder);
    link->SetAnchor({0, 1, 0});
    Steps(1);
    ASSERT_EQ(_physics->Stats().joints, 5);

    // Fetched before the joint is destroyed, since the joint is the way to reach its body here.
    Rigidbody* removedBody = removed->GetComponent<Rigidbody>();
    // Four ways to leave in one frame: a joint without its body, a whole object, the connected
    // body of another joint, and again a lone joint. Three of the five joints go, leaving Kept and
    // the link, which loses its partner but still counts.
    Destroy(removed);
    Destroy(withBody->GetGameObject());
    Destroy(holder->GetGameObject());
    Destroy(lastOfAll);
    Steps(1);
    EXPECT_EQ(_physics->Stats().joints, 2);
    EXPECT_TRUE(link->IsConnected()) << "with its partner gone it holds on to the world";

    ConfigurableJoint* added = pendulum("Added", 10);
    Steps(50);
    EXPECT_EQ(_physics->Stats().joints, 3);
    EXPECT_TRUE(kept->IsConnected());
    EXPECT_TRUE(added->IsConnected());
    EXPECT_NEAR(glm::distance(kept->GetComponent<Rigidbody>()->Position(), glm::vec3(0, 3, 0)), 1.0f, 0.02f);
    EXPECT_NEAR(glm::distance(added->GetComponent<Rigidbody>()->Position(), glm::vec3(10, 3, 0)), 1.0f, 0.02f);
    // The box starts at y 2 and needs to drop more than 2 units in about a second, which shows
    // that destroying the component released the body and left it in the simulation.
    EXPECT_LT(removedBody->Position().y, 0.0f) << "the body whose joint went falls free";
}

}  // namespace
}  // namespace Testing
