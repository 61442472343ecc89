/*
 * Checks how physics reacts to values it cannot work with. Bad arguments are refused at the call,
 * bad shape data is replaced by a default or left out, and a body that goes non-finite or leaves
 * the allowed space is frozen in place. Each case looks at both the state of the body and the log,
 * where the error has to name the object. The exact error counts matter as much as the texts: a
 * problem that is reported again every step would fail them.
 */
#include <cmath>
#include <limits>

#include "engine/physics/detail/Access.h"
#include "physics/PhysicsFixture.h"

using namespace Engine;

namespace Testing {
namespace {

class PhysicsGuards : public PhysicsFixture {};

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

TEST_F(PhysicsGuards, NonFiniteOrAbsurdInputFromCodeIsRefusedAndNamed) {
    Physics(GetWorld()).SetGravity({0, 0, 0});
    Rigidbody* rb = DynamicBox("Crate", {0, 0, 0});
    Steps(1);
    rb->AddForce({NaN, 0, 0});
    rb->AddForce({0, Inf, 0}, ForceMode::Impulse);
    // This value is finite, just under the largest float of about 3.4e38, so a check for NaN and
    // infinity alone would let it pass.
    rb->AddTorque({3e38f, 0, 0});
    rb->SetVelocity({0, 0, NaN});
    rb->SetPosition({NaN, 0, 0});
    // The force itself is fine here and only the point is not; the call is still refused as a
    // whole.
    rb->AddForceAtPosition({1, 0, 0}, {Inf, 0, 0});
    Steps(2);
    // One error for each of the six calls above. The two steps in between must not add more.
    EXPECT_EQ(_log.Count(LogLevel::Error), 6);
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "Rigidbody on 'Crate': AddForce got (nan, 0, 0)"));
    // With gravity off and every call refused, nothing has moved the body. A NaN that got through
    // would fail here too, since it compares equal to nothing.
    EXPECT_FLOAT_EQ(glm::length(rb->Position()), 0.0f);
    EXPECT_FLOAT_EQ(glm::length(rb->Velocity()), 0.0f);
    EXPECT_FALSE(rb->IsFrozenByGuard());

    // The Transform itself takes the value without complaint. It is the next step that notices it
    // and restores the pose from the body.
    rb->GetTransform()->SetPosition({NaN, 1, 1});
    Steps(1);
    EXPECT_TRUE(Math::IsFinite(rb->GetTransform()->Position())) << "the Transform is put back where the body is";
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "its Transform was given a non-finite pose"));
}

TEST_F(PhysicsGuards, ABodyThatTurnsNonFiniteIsFrozenWhereItWasLastValid) {
    Ground();
    Rigidbody* bad = DynamicBox("Bad", {0, 3, 0});
    Rigidbody* other = DynamicBox("Other", {4, 3, 0});
    Steps(5);
    // Remembers the height of the last good step, which is where the body must be held once it is
    // frozen.
    const float y = bad->Position().y;
    // Stand-in for a fault inside the engine (code cannot hand it such a value).
    detail::Access::State(*bad)->body->setLinearVelocity(btVector3(NaN, 0, 0));
    Steps(5);
    EXPECT_TRUE(bad->IsFrozenByGuard());
    EXPECT_NEAR(bad->Position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(bad->Position().y, y, 1e-4f) << "held at the pose of the last good step";
    EXPECT_TRUE(Math::IsFinite(bad->GetTransform()->Position()));
    EXPECT_EQ(_log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(_log.Contains(LogLevel::Error,
                              "Physics: body 'Bad' reached a non-finite position or velocity; frozen at (0.00, "));
    RaycastHit hit;
    EXPECT_TRUE(Physics(GetWorld()).Raycast({0, 10, 0}, {0, -1, 0}, hit) && hit.rigidbody == bad)
        << "frozen, not vanished";
    // It is an obstacle now, not a source of NaNs: what lands on it stays finite.
    other->SetPosition({0, 6, 0});
    Steps(60);
    EXPECT_TRUE(Math::IsFinite(other->Position()));
    // Two unit boxes resting on each other have centres 1 m apart, so the other box stops at y +
    // 1. This shows that the frozen body still carries what lands on it.
    EXPECT_NEAR(other->Position().y, y + 1.0f, 0.05f);
}

TEST_F(PhysicsGuards, KillHeightAndWorldBoundsFreezeAndReportOnce) {
    Physics(GetWorld()).SetKillHeight(-20.0f);
    Rigidbody* faller = DynamicBox("Faller", {0, 0, 0});
    Rigidbody* rocket = DynamicBox("Rocket", {10, 0, 0});
    rocket->SetUseGravity(false);
    // Raised so that the speed cap does not hold back the 2000 m/s set below. That is 40 m per
    // step: 40, 80, then 120, past the bound of 100 in the third step.
    rocket->SetMaxLinearVelocity(1e6f);
    _physics->SetWorldBounds(100.0f);
    rocket->SetVelocity({0, 0, 2000});
    // Three seconds are enough for the faller, which passes -20 after about two. It does about 20
    // m/s there, or 0.4 m per step, so half a metre below the height covers one step of overshoot.
    Steps(150);
    EXPECT_TRUE(faller->IsFrozenByGuard());
    EXPECT_GT(faller->Position().y, -20.5f);
    EXPECT_TRUE(rocket->IsFrozenByGuard());
    EXPECT_LE(rocket->Position().z, 100.0f);
    EXPECT_EQ(_log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(_log.Contains("Physics: body 'Faller' fell below the kill height"));
    EXPECT_TRUE(_log.Contains("Physics: body 'Rocket' left the world bounds"));

    // Placing it again releases it; falling again reports again.
    faller->SetPosition({0, 0, 0});
    Steps(1);
    EXPECT_FALSE(faller->IsFrozenByGuard());
    EXPECT_LT(faller->Velocity().y, 0.0f) << "dynamic again";
    Steps(150);
    // Only the faller adds an error. The rocket stays frozen through these steps and is not
    // reported again.
    EXPECT_EQ(_log.Count(LogLevel::Error), 3);
}

TEST_F(PhysicsGuards, BadSizesAndMassGetAnErrorNamingTheObjectAndASafeDefault) {
    GameObject* box = Object("Level/Crate", {0, 0, 0});
    box->AddComponent<BoxCollider>()->SetSize({0, 1, 1});
    GameObject* ball = Object("Ball", {5, 0, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(-2.0f);
    GameObject* pill = Object("Pill", {10, 0, 0});
    pill->AddComponent<CapsuleCollider>()->SetHeight(NaN);
    GameObject* rock = Object("Rock", {15, 0, 0});
    // Three vertices allow indices 0 to 2, so the 7 at position 2 makes the mesh unusable. No
    // default stands in for it, unlike the other shapes.
    rock->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
    Rigidbody* heavy = DynamicBox("Heavy", {20, 0, 0});
    // The setter refuses the value and keeps the old mass, so the text says "keeping" where a bad
    // mass from content says "using".
    heavy->SetMass(-3.0f);
    Steps(1);

    EXPECT_TRUE(
        _log.Contains(LogLevel::Error,
                      "BoxCollider on 'Level/Crate': size (0, 1, 1) must be positive on every axis; using (1, 1, 1)"));
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "SphereCollider on 'Ball': radius -2 must be positive; using 0.5"));
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "CapsuleCollider on 'Pill': height nan must be positive; using 2"));
    EXPECT_TRUE(
        _log.Contains(LogLevel::Error, "MeshCollider on 'Rock': index 7 at position 2 is outside the 3 vertices"));
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "Rigidbody on 'Heavy': mass -3 must be a positive number; keeping 1"));
    EXPECT_EQ(_log.Count(LogLevel::Error), 5) << "each reported once";
    EXPECT_FLOAT_EQ(heavy->Mass(), 1.0f);

    RaycastHit hit;
    ASSERT_TRUE(Physics(GetWorld()).Raycast({0, 5, 0}, {0, -1, 0}, hit));
    // The default box is 1 m tall, so its top is at 0.5 and the ray from 5 travels 4.5. The
    // default ball of radius 0.5 gives the same distance.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f) << "the default unit box stands in";
    ASSERT_TRUE(Physics(GetWorld()).Raycast({5, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // The ray passes through the area the triangle would cover with valid indices, so a miss means
    // that no shape was made.
    EXPECT_FALSE(Physics(GetWorld()).Raycast({15.2f, 5, 0.2f}, {0, -1, 0})) << "the broken mesh is left out";

    Steps(10);
    EXPECT_EQ(_log.Count(LogLevel::Error), 5) << "no repeats while nothing changes";
}

}  // namespace
}  // namespace Testing
