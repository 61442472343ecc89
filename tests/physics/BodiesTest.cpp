/*
 * Drives rigid bodies through the component API and compares position, velocity and Transform with
 * values worked out by hand. A test places objects with the fixture's helpers, changes a setting
 * or pushes a body, lets time pass with Steps or World::Step, and reads the body back. One step
 * lasts Tick, 0.02 s, so Steps(50) is one second. Many tests set gravity to zero first, which
 * leaves the tested effect as the only thing that moves the body. Checks made with no step after a
 * call show that the call acts at once.
 */
#include <cmath>

#include "engine/core/MathUtil.h"
#include "physics/PhysicsFixture.h"

using namespace Engine;

namespace Testing {
namespace {

// GoogleTest builds a new fixture object for each TEST_F, so bodies placed in one test are not
// there in the next.
class PhysicsBodies : public PhysicsFixture {};

TEST_F(PhysicsBodies, GravityAndKinematicSwitches) {
    Rigidbody* floating = DynamicBox("Floating", {0, 10, 0});
    floating->SetUseGravity(false);
    Rigidbody* held = DynamicBox("Held", {5, 10, 0});
    held->SetIsKinematic(true);
    Rigidbody* falling = DynamicBox("Falling", {10, 10, 0});
    Steps(50);  // one second
    EXPECT_FLOAT_EQ(floating->Position().y, 10.0f);
    EXPECT_FLOAT_EQ(held->Position().y, 10.0f);
    // The exact fall is 0.5 * 9.81 = 4.905 m. Integrating velocity before position in 50 steps
    // gives 9.81 * 0.02 * 0.02 * (50 * 51 / 2) = 5.00 m, so the tolerance must be wider than about
    // 0.1.
    EXPECT_NEAR(falling->Position().y, 10.0f - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(falling->GetTransform()->Position().y, falling->Position().y, 1e-5f) << "the Transform follows";

    // Both bodies are still at y = 10, so the same one-second fall applies to them. Had the
    // kinematic body stored up speed from gravity while it was held, it would now drop much
    // farther.
    floating->SetUseGravity(true);
    held->SetIsKinematic(false);
    Steps(50);
    EXPECT_NEAR(floating->Position().y, 10.0f - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(held->Position().y, 10.0f - 0.5f * 9.81f, 0.15f) << "starts from rest when released";

    Physics(GetWorld()).SetGravity({0, 0, 0});
    // Taken by value before the steps, so it keeps the old velocity to compare with. The body has
    // been falling for two seconds by now, which makes any leftover acceleration or drag easy to
    // see.
    const glm::vec3 v = falling->Velocity();
    Steps(10);
    EXPECT_NEAR(falling->Velocity().y, v.y, 1e-3f) << "no gravity, no drag: velocity holds";
}

TEST_F(PhysicsBodies, ForceModesChangeVelocityAsTheirUnitsSay) {
    Physics(GetWorld()).SetGravity({0, 0, 0});
    struct Case {
        ForceMode mode;
        float expectedDeltaV;  // for a value of 10 on a body of mass 4, one 0.02 s step
    };
    // With value 10, mass 4 and a 0.02 s step the expected speeds are 2.5, 10, 0.05 and 0.2 m/s.
    // Only Impulse and Force divide by the mass, and only Force and Acceleration scale with the
    // step length.
    const Case cases[] = {
        {ForceMode::Impulse, 10.0f / 4.0f},
        {ForceMode::VelocityChange, 10.0f},
        {ForceMode::Force, 10.0f / 4.0f * Tick},
        {ForceMode::Acceleration, 10.0f * Tick},
    };
    float x = 0;
    for (const Case& c : cases) {
        Rigidbody* rb = DynamicSphere("Ball", {x, 0, 0}, 0.5f, 4.0f);
        // Earlier balls keep coasting along +x while later cases run. The fastest covers about 1.6
        // m in the steps left to it, so 10 m between starts keeps them from touching.
        x += 10;
        rb->SetAngularDrag(0);
        Steps(1);
        rb->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->Velocity().x, c.expectedDeltaV, 1e-4f) << "mode " << int(c.mode);
        Steps(1);
        EXPECT_NEAR(rb->Velocity().x, c.expectedDeltaV, 1e-4f) << "forces last one step, impulses stay";
    }
}

TEST_F(PhysicsBodies, ImpulseAtAPointSpinsAndGetPointVelocityReadsTheSpin) {
    Physics(GetWorld()).SetGravity({0, 0, 0});
    Rigidbody* rb = DynamicBox("Wheel", {0, 0, 0});
    rb->SetAngularDrag(0);
    Steps(1);
    // The torque is r x F = (0.5, 0, 0) x (0, 0, 1) = (0, -0.5, 0), hence the spin about -Y. No
    // step follows before the reads, so an impulse has to change both velocities immediately.
    rb->AddForceAtPosition({0, 0, 1}, {0.5f, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->Velocity().z, 1.0f, 1e-4f);
    EXPECT_LT(rb->AngularVelocity().y, -0.1f) << "pushing +Z at +X turns it about -Y";
    const glm::vec3 w = rb->AngularVelocity();
    // A point moves with v + w x r. The body has not moved since the impulse, so its centre is
    // still the origin and the world point is also r. With w along Y, the spin shows up only in x
    // and the linear part in z, which is why both axes are checked.
    const glm::vec3 expected = rb->Velocity() + glm::cross(w, glm::vec3(0, 0, 2));
    const glm::vec3 got = rb->GetPointVelocity({0, 0, 2});
    EXPECT_NEAR(got.x, expected.x, 1e-4f);
    EXPECT_NEAR(got.z, expected.z, 1e-4f);

    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    // Clears the spin left by the impulse above, so that any rotation read below could only come
    // from the torque.
    rb->SetAngularVelocity({0, 0, 0});
    rb->AddTorque({5, 5, 5}, ForceMode::Impulse);
    EXPECT_FLOAT_EQ(glm::length(rb->AngularVelocity()), 0.0f) << "frozen rotation ignores torque";
}

TEST_F(PhysicsBodies, MovePositionCarriesAKinematicBodyThatPushesAndTeleportsADynamicOne) {
    Physics(GetWorld()).SetGravity({0, 0, 0});
    Rigidbody* pusher = DynamicBox("Pusher", {0, 0, 0});
    pusher->SetIsKinematic(true);
    // Unit boxes with centres 1.05 m apart leave a 5 cm gap. The pusher covers 0.5 m in one 0.02 s
    // step, which is 25 m/s, and would end 0.45 m deep in the crate if the crate stayed put.
    Rigidbody* crate = DynamicBox("Crate", {1.05f, 0, 0});
    Steps(1);
    pusher->MovePosition({0.5f, 0, 0});
    EXPECT_FLOAT_EQ(pusher->Position().x, 0.0f) << "it travels during the next step";
    Steps(1);
    EXPECT_NEAR(pusher->Position().x, 0.5f, 1e-5f);
    EXPECT_NEAR(pusher->GetTransform()->Position().x, 0.5f, 1e-5f);
    EXPECT_GT(crate->Velocity().x, 1.0f) << "pushed out of the way";

    // For a dynamic body the same call is a teleport: body and Transform both read 12 before any
    // step has run.
    Rigidbody* free = DynamicBox("Free", {10, 0, 0});
    free->MovePosition({12, 0, 0});
    EXPECT_FLOAT_EQ(free->Position().x, 12.0f);
    EXPECT_FLOAT_EQ(free->GetTransform()->Position().x, 12.0f);
}

TEST_F(PhysicsBodies, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    Physics(GetWorld()).SetGravity({0, 0, 0});
    Rigidbody* rb = DynamicBox("Box", {0, 0, 0});
    rb->SetVelocity({1, 0, 0});
    Steps(1);
    // The body learns of the new Transform pose during the next step. Only y is compared, because
    // the kept velocity goes on carrying the body along x.
    rb->GetTransform()->SetPosition({0, 50, 0});
    Steps(1);
    EXPECT_NEAR(rb->Position().y, 50.0f, 1e-4f);
    EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-4f);

    // A parent moved by an animation takes its kinematic child body along.
    GameObject* arm = Object("Arm", {0, 0, 10});
    // The hand is placed in world space before it gets its parent, one metre above the arm. Moving
    // the arm 5 m along x must therefore bring the hand to x = 5, though nothing moves the hand
    // itself.
    Rigidbody* hand = DynamicBox("Hand", {0, 1, 10});
    hand->GetTransform()->SetParent(arm->GetTransform());
    hand->SetIsKinematic(true);
    arm->GetTransform()->SetPosition({5, 0, 10});
    Steps(1);
    EXPECT_NEAR(hand->Position().x, 5.0f, 1e-4f);
    // The ray runs along +z at x = 5, y = 1 and can only hit the hand at its new place, so this
    // also checks that the collision shape moved and not just the reported position.
    RaycastHit hit;
    EXPECT_TRUE(Physics(GetWorld()).Raycast({5, 1, 0}, {0, 0, 1}, hit));
}

TEST_F(PhysicsBodies, CapsuleHeightAndCentreChangeAtRunTime) {
    GameObject* go = Object("Player", {0, 0, 0});
    auto* capsule = go->AddComponent<CapsuleCollider>();
    // Standing, the capsule spans y from 0 to 2, so a ray at 1.8 hits it. Crouched to 1.2 with its
    // centre at 0.6 it spans 0 to 1.2, so that ray misses and one at 1.0 still hits.
    capsule->SetHeight(2.0f);
    capsule->SetCenter({0, 1, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    EXPECT_TRUE(Physics(GetWorld()).Raycast({-5, 1.8f, 0}, {1, 0, 0}));
    // Crouching: 0.6 of the height, centre lowered with it.
    capsule->SetHeight(1.2f);
    capsule->SetCenter({0, 0.6f, 0});
    // No step has run since the setters, so a query has to see the new shape straight away. The
    // bounds are read again after a step to show that stepping does not bring the old size back.
    EXPECT_FALSE(Physics(GetWorld()).Raycast({-5, 1.8f, 0}, {1, 0, 0}));
    EXPECT_TRUE(Physics(GetWorld()).Raycast({-5, 1.0f, 0}, {1, 0, 0}));
    EXPECT_NEAR(capsule->GetBounds().Max().y, 1.2f, 0.01f);
    Steps(1);
    EXPECT_NEAR(capsule->GetBounds().Max().y, 1.2f, 0.01f);
}

TEST_F(PhysicsBodies, ChildCollidersFormOneBodyAndLeaveItWhenSwitchedOff) {
    Ground();
    GameObject* root = Object("Table", {0, 3, 0});
    GameObject* top = Object("Top", {0, 3, 0}, 0, root->GetTransform());
    top->AddComponent<BoxCollider>()->SetSize({3, 0.2f, 3});
    GameObject* leg = Object("Leg", {1.4f, 2.4f, 0}, 0, root->GetTransform());
    leg->AddComponent<BoxCollider>()->SetSize({0.2f, 1.0f, 0.2f});
    // The body is added after the child colliders and must gather those already there. Its centre
    // of mass is read before any step, so the compound shape has to be ready by then.
    auto* rb = root->AddComponent<Rigidbody>();
    EXPECT_GT(rb->WorldCenterOfMass().x, 0.0f) << "the leg pulls the centre of mass its way";
    EXPECT_EQ(top->GetComponent<BoxCollider>()->AttachedRigidbody(), rb);
    Steps(100);
    // One leg on one side: the table lands on it and tips over, all in one piece.
    EXPECT_NEAR(glm::distance(leg->GetTransform()->Position(), top->GetTransform()->Position()), std::hypot(1.4f, 0.6f),
                1e-3f);
    EXPECT_GT(std::abs(Math::Angle(root->GetTransform()->Rotation(), glm::quat(1, 0, 0, 0))), 10.0f);

    leg->SetActive(false);
    // The Transform still gives the leg's place after it is switched off. A 5 cm sphere fits well
    // inside the 0.2 m wide leg, so it would overlap if the leg were still part of the shape.
    const glm::vec3 legAt = leg->GetTransform()->Position();
    EXPECT_FALSE(Physics(GetWorld()).CheckSphere(legAt, 0.05f)) << "the leg left the shape";
    // With the leg gone the top is the only box left, so the centre of mass returns to the middle
    // of it.
    EXPECT_NEAR(glm::distance(rb->WorldCenterOfMass(), top->GetTransform()->Position()), 0.0f, 1e-3f);

    rb->SetEnabled(false);
    EXPECT_EQ(top->GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr) << "without the body it is static";
}

TEST_F(PhysicsBodies, ChildBodiesOfARagdollAreWrittenBackInTheirHierarchy) {
    Ground();
    Rigidbody* hips = DynamicBox("Hips", {0, 3, 0});
    Rigidbody* thigh = DynamicBox("Thigh", {0, 1.5f, 0});
    thigh->GetTransform()->SetParent(hips->GetTransform());
    // Pushing only the hips moves the parent away from the thigh. Setting a parent's Transform
    // carries its children along, so a child pose written before its parent's would end up in the
    // wrong place.
    hips->SetVelocity({0, 0, 2});
    Steps(120);
    // Each bone lands where its own body is, however its parent moved.
    EXPECT_NEAR(hips->GetTransform()->Position().y, hips->Position().y, 1e-4f);
    EXPECT_NEAR(thigh->GetTransform()->Position().y, thigh->Position().y, 1e-4f);
    EXPECT_NEAR(thigh->Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsBodies, DragRemovesTheStatedFractionOfVelocity) {
    Physics(GetWorld()).SetGravity({0, 0, 0});
    Rigidbody* rb = DynamicSphere("Ball", {0, 0, 0});
    rb->SetDrag(1.0f);
    rb->SetVelocity({10, 0, 0});
    // One second at drag 1 leaves 10 * (1 / 1.02)^50, about 3.7 m/s.
    Steps(50);
    // v' = v / (1 + drag dt) per step.
    EXPECT_NEAR(rb->Velocity().x, 10.0f * std::pow(1.0f / (1.0f + 1.0f * Tick), 50.0f), 0.05f);
}

TEST_F(PhysicsBodies, FastSmallBodiesDoNotTunnelThroughThinWalls) {
    Physics(GetWorld()).SetGravity({0, 0, 0});
    StaticBox("Wall", {0, 0, 5}, {4, 4, 0.05f});
    Rigidbody* grenade = DynamicSphere("Grenade", {0, 0, 0}, 0.05f, 0.4f);
    Rigidbody* ghost = DynamicSphere("Ghost", {1, 0, 0}, 0.05f, 0.4f);
    ghost->SetCollisionDetectionMode(CollisionDetectionMode::Discrete);
    // At 120 m/s a ball covers 2.4 m per step, so its centre goes 2.4, 4.8, 7.2. The wall fills
    // only z = 4.975 to 5.025, so a test of end positions alone never sees an overlap. The grenade
    // keeps its default detection mode.
    grenade->SetVelocity({0, 0, 120});
    ghost->SetVelocity({0, 0, 120});
    Steps(10);
    EXPECT_LT(grenade->Position().z, 5.0f) << "continuous sweeps stop it at the wall";
    EXPECT_GT(ghost->Position().z, 5.0f) << "without them it passes (the test would catch a broken sweep)";
}

TEST_F(PhysicsBodies, SpeedsAreCapped) {
    Physics(GetWorld()).SetGravity({0, 0, 0});
    Rigidbody* rb = DynamicSphere("Ball", {0, 0, 0});
    rb->SetMaxLinearVelocity(30.0f);
    rb->SetVelocity({100, 0, 0});
    rb->SetAngularVelocity({0, 500, 0});
    // Both caps are read with no step in between, so the setters themselves must clamp.
    EXPECT_NEAR(glm::length(rb->Velocity()), 30.0f, 1e-3f);
    EXPECT_NEAR(glm::length(rb->AngularVelocity()), rb->MaxAngularVelocity(), 1e-3f);
    // The pushes add up to 20 m/s along z on top of 30 along x. Without a cap after the step the
    // speed would be sqrt(900 + 400), about 36 m/s.
    for (int i = 0; i < 20; ++i) rb->AddForce({0, 0, 50}, ForceMode::Force);  // 1000 N on 1 kg for a step
    Steps(1);
    EXPECT_LE(glm::length(rb->Velocity()), 30.0f + 1e-3f) << "what forces add during a step is capped after it";
}

TEST_F(PhysicsBodies, InterpolationShowsThePoseBetweenSteps) {
    Physics(GetWorld()).SetGravity({0, 0, 0});
    Rigidbody* rb = DynamicSphere("Ball", {0, 0, 0});
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb->SetVelocity({1, 0, 0});
    Steps(2);
    const float body = rb->Position().x;
    _world->Step(Tick * 0.5f);  // half a step: no physics step this frame
    // The Transform runs behind the body: after two steps the body is at 0.04 and was at 0.02
    // before, so half a step later 0.03 is shown. The next half completes a Tick and the body
    // moves on to 0.06.
    EXPECT_NEAR(rb->GetTransform()->Position().x, body - 0.5f * Tick, 1e-4f);
    EXPECT_FLOAT_EQ(rb->Position().x, body) << "the body itself stays at the last step";
    _world->Step(Tick * 0.5f);
    EXPECT_NEAR(rb->Position().x, body + Tick, 1e-4f);
}

TEST_F(PhysicsBodies, SleepingBodiesWakeWhenPushed) {
    Ground();
    Rigidbody* rb = DynamicBox("Box", {0, 0.5f, 0});
    Steps(200);
    ASSERT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 5, 0}, ForceMode::VelocityChange);
    EXPECT_FALSE(rb->IsSleeping());
    // Five steps are 0.1 s: 5 m/s up less gravity lifts the box by about 0.44 m, well past 0.6.
    Steps(5);
    EXPECT_GT(rb->Position().y, 0.6f);
}

// Interpolation leaves a body at rest alone once it shows its resting pose; the Transform must
// still be right at rest, follow the body again the frame after it wakes, and keep a pose that
// code gives it while it sleeps.
TEST_F(PhysicsBodies, AnInterpolatedBodyAtRestShowsItsPoseAndFollowsAgainWhenWoken) {
    Ground();
    Rigidbody* rb = DynamicBox("Box", {0, 0.5f, 0});
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb->AddForce({2, 0, 0}, ForceMode::VelocityChange);  // slides, so it stops between two poses
    // Half steps make interpolation work between physics steps. The limit of 400, four seconds,
    // lets a body that never sleeps fail the assert below instead of hanging the test.
    for (int i = 0; i < 400 && !rb->IsSleeping(); ++i) _world->Step(Tick * 0.5f);
    ASSERT_TRUE(rb->IsSleeping());
    // Two halves make one more full step, so both poses that are blended are the resting one. That
    // is why the Transform can be compared for exact equality.
    _world->Step(Tick * 0.5f);
    _world->Step(Tick * 0.5f);
    Transform* t = rb->GetTransform();
    EXPECT_EQ(t->Position(), rb->Position());
    EXPECT_EQ(t->Rotation(), rb->Rotation());

    rb->AddForce({0, 3, 0}, ForceMode::VelocityChange);
    _world->Step(Tick);  // one step up
    _world->Step(Tick * 0.5f);
    const float shown = t->Position().y;
    // In one step the box rises (3 - 0.196) * 0.02 = 0.056 m to 0.556. Half-way from 0.5 is about
    // 0.528, just above this limit.
    EXPECT_GT(shown, 0.52f) << "the woken body's Transform moves with it";
    EXPECT_LT(shown, rb->Position().y) << "half-way between the last two steps";

    for (int i = 0; i < 400 && !rb->IsSleeping(); ++i) _world->Step(Tick * 0.5f);
    ASSERT_TRUE(rb->IsSleeping());
    _world->Step(Tick * 0.5f);
    // Set in the middle of a Tick, so the next half step runs physics with the new pose waiting to
    // be taken over.
    t->SetPosition({4, 0.5f, 1});  // placed by code while asleep
    _world->Step(Tick * 0.5f);
    EXPECT_EQ(t->Position(), glm::vec3(4, 0.5f, 1)) << "interpolation leaves a pose code gave alone";
    for (int i = 0; i < 400 && !rb->IsSleeping(); ++i) _world->Step(Tick * 0.5f);
    _world->Step(Tick * 0.5f);
    _world->Step(Tick * 0.5f);
    EXPECT_LT(glm::distance(rb->Position(), glm::vec3(4, 0.5f, 1)), 0.01f) << "the body went where code put it";
    EXPECT_EQ(t->Position(), rb->Position());
}

}  // namespace
}  // namespace Testing
