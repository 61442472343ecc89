#include "physics/PhysicsFixture.h"

using namespace Engine;

namespace Testing {
namespace {

class PhysicsSmoke : public PhysicsFixture {};

TEST_F(PhysicsSmoke, BoxFallsAndRestsOnGround) {
    Ground();
    Rigidbody* box = DynamicBox("Box", {0, 5, 0});
    Steps(200);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Box");
    EXPECT_NEAR(hit.distance, 9.0f, 0.05f);
}

}  // namespace
}  // namespace Testing
