/*
 * Drops a box and finds it again with a ray, then checks that physics runs after the scripts'
 * fixed update, so a force given there acts in the same step.
 */
#include <algorithm>

#include "physics/PhysicsFixture.h"

using namespace Engine;

namespace Testing {
namespace {

class PhysicsSmoke : public PhysicsFixture {};

TEST_F(PhysicsSmoke, BoxFallsAndRestsOnGround) {
    Ground();
    Rigidbody* box = DynamicBox("Box", {0, 5, 0});
    Steps(200);
    EXPECT_NEAR(box->GetTransform()->Position().y, 0.5f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics(GetWorld()).Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->GetGameObject()->Name(), "Box");
    // The ray starts at y = 10 and the box, centred at 0.5, has its top at 1: 10 - 1 = 9.
    EXPECT_NEAR(hit.distance, 9.0f, 0.05f);
}

// Pushes its body from the scripts' fixed update, as game code does.
class Pusher : public Component {
public:
    void OnFixedUpdate() override { GetComponent<Rigidbody>()->AddForce({0, 0, 50}, ForceMode::Force); }
};

TEST_F(PhysicsSmoke, StepsRunAfterTheScriptsFixedUpdateAndInterpolationOpensTheFrame) {
    const std::vector<std::string> fixed = _world->CurrentLoop().StepNames(LoopPhase::FixedUpdate);
    // A name not in the list gives the list's size, so a missing step on the left of a comparison
    // fails it.
    auto at = [&](std::string_view name) { return std::find(fixed.begin(), fixed.end(), name) - fixed.begin(); };
    EXPECT_LT(at(LoopStep::FixedRoutines), at(PhysicsStepName::Sync));
    EXPECT_LT(at(LoopStep::FixedUpdate), at(PhysicsStepName::Sync));
    EXPECT_LT(at(PhysicsStepName::Sync), at(PhysicsStepName::Simulate));
    EXPECT_LT(at(PhysicsStepName::Simulate), at(PhysicsStepName::Events));
    EXPECT_EQ(_world->CurrentLoop().StepNames(LoopPhase::Update).front(), PhysicsStepName::Interpolate);

    Physics(GetWorld()).SetGravity({0, 0, 0});
    Rigidbody* rb = DynamicSphere("Ball", {0, 0, 0});
    rb->GetGameObject()->AddComponent<Pusher>();
    Steps(1);
    // Force 50 for one step on a mass of 1 gives 50 * Tick; a push made after Simulate would still
    // read 0 here.
    EXPECT_NEAR(rb->Velocity().z, 50.0f * Tick, 1e-4f) << "the force given in this step's fixed update";
}

}  // namespace
}  // namespace Testing
