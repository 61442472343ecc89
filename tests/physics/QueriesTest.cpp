/*
 * Checks the ray, sphere cast, line and overlap queries against shapes placed so that the expected
 * distances can be worked out by hand. A test usually builds its colliders and queries them
 * straight away, without a step, because new colliders are visible at once; moving or relabelling
 * an existing one is followed by a step or a sync. Physics is created afresh for each call, so
 * settings such as trigger handling live in the world and last until changed. Hits come back
 * through a RaycastHit or a caller's buffer, with the return value saying whether or how many.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "engine/core/Layers.h"
#include "physics/PhysicsFixture.h"

using namespace Engine;

namespace Testing {
namespace {

class PhysicsQueries : public PhysicsFixture {};

TEST_F(PhysicsQueries, RaycastReportsClosestHitWithPointNormalAndBody) {
    StaticBox("Wall", {0, 0, 10}, {4, 4, 1});
    Rigidbody* crate = DynamicBox("Crate", {0, 0, 5});
    crate->SetUseGravity(false);

    RaycastHit hit;
    ASSERT_TRUE(Physics(GetWorld()).Raycast({0, 0, 0}, {0, 0, 2}, hit));  // direction need not be unit length
    EXPECT_EQ(hit.collider->GetGameObject()->Name(), "Crate");
    EXPECT_EQ(hit.rigidbody, crate);
    EXPECT_EQ(hit.transform, crate->GetTransform());
    // The crate is 1 deep and centred at z 5, so its front face is at 4.5. Distance is in world
    // units although the direction had length 2; an unnormalised result would have been 2.25.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    // From the other side the ray meets the wall's back face at z 10.5, which is 9.5 away from z
    // 20. The wall has no Rigidbody, so the hit must report null and not keep the crate from the
    // query before.
    ASSERT_TRUE(Physics(GetWorld()).Raycast({0, 0, 20}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.collider->GetGameObject()->Name(), "Wall");
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);

    EXPECT_FALSE(Physics(GetWorld()).Raycast({0, 0, 0}, {0, 0, 1}, 4.4f)) << "too short to reach the crate";
    EXPECT_FALSE(Physics(GetWorld()).Raycast({0, 0, 0}, {0, 1, 0}));
    EXPECT_FALSE(Physics(GetWorld()).Raycast({0, 0, 0}, {0, 0, 0})) << "a zero direction hits nothing";
}

// The level's ground is one box 600 units across; short rays a little above it (an item feeling
// for the surface it lands on, a foot probe) must meet it everywhere, not only near its middle.
TEST_F(PhysicsQueries, AShortRayJustAboveAHugeBoxMeetsItEverywhere) {
    // The centre lies half a unit down, which puts the top face at y 0, so the y of a hit point is
    // itself the error.
    StaticBox("Ground", {0, -0.5f, 0}, {600, 1, 600});
    int missed = 0;
    float worst = 0.0f;
    // Steps of 12.5 from -250 to 250 give 41 positions per axis, and three heights make 5043 rays.
    // Misses and the largest error are gathered and checked once after the loops, so a failure
    // gives one summary in place of thousands of lines.
    for (float x = -250.0f; x <= 250.0f; x += 12.5f)
        for (float z = -250.0f; z <= 250.0f; z += 12.5f)
            for (const float above : {0.02f, 0.1f, 0.3f}) {
                RaycastHit hit;
                // The ray reaches just 0.2 below the surface, so from 0.02 up it is 0.22 long. A
                // small rounding error on the scale of the box would be enough to lose the hit.
                if (!Physics(GetWorld()).Raycast({x, above, z}, {0, -1, 0}, hit, above + 0.2f)) {
                    ++missed;
                    continue;
                }
                worst = std::max(worst, std::fabs(hit.point.y));
            }
    EXPECT_EQ(missed, 0);
    EXPECT_LT(worst, 1e-3f) << "and where the surface is";

    // A turned box is met on its turned face.
    GameObject* turned = StaticBox("Turned", {0, 5, 20}, {2, 2, 2});
    turned->GetTransform()->SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    // The box was turned after its collider was added, so a step is needed before queries see the
    // new rotation.
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics(GetWorld()).Raycast({-10, 5, 20}, {1, 0, 0}, hit, 20.0f));
    // Turned by 45 degrees, a box with half size 1 reaches sqrt(2), about 1.414, towards the ray,
    // so the hit comes at about 8.586. An unturned box would give 9.
    EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(2.0f), 1e-3f) << "the edge points at the ray";
    EXPECT_NEAR(hit.normal.y, 0.0f, 1e-4f);
    // The ray strikes the edge between two faces and either may answer. Both normals have an x of
    // size 0.707, while their z differs in sign, so z is left unchecked.
    EXPECT_NEAR(std::fabs(hit.normal.x), std::sqrt(0.5f), 1e-3f);
}

TEST_F(PhysicsQueries, RaycastHonoursLayerMask) {
    const int prop = Layers::NameToLayer("Prop");
    // Stops the test if the name gives no layer index, since the boxes below would otherwise not
    // be on the layer the masks select.
    ASSERT_GE(prop, 0);
    StaticBox("Near", {0, 0, 3}, glm::vec3(1), prop);
    StaticBox("Far", {0, 0, 6}, glm::vec3(1), 0);

    RaycastHit hit;
    // Near stands in front at z 2.5 but is on the Prop layer, so a mask of layer 0 has to look
    // past it and find Far.
    ASSERT_TRUE(Physics(GetWorld()).Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::Infinity, LayerMask::Of(0)));
    EXPECT_EQ(hit.collider->GetGameObject()->Name(), "Far");
    ASSERT_TRUE(
        Physics(GetWorld()).Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::Infinity, LayerMask::GetMask({"Prop"})));
    EXPECT_EQ(hit.collider->GetGameObject()->Name(), "Near");
    EXPECT_FALSE(
        Physics(GetWorld()).Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::Infinity, LayerMask::GetMask({"Water"})));

    // The default mask leaves out "Ignore Raycast".
    StaticBox("Ignored", {0, 0, 1.5f}, glm::vec3(1), Layer::IgnoreRaycast);
    ASSERT_TRUE(Physics(GetWorld()).Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->GetGameObject()->Name(), "Near");
}

TEST_F(PhysicsQueries, TriggerHandlingFollowsTheRuleOrTheGlobalDefault) {
    // The trigger stands in front of the wall, so the name of the first hit tells whether triggers
    // were counted.
    TriggerBox("Volume", {0, 0, 3}, glm::vec3(1));
    StaticBox("Wall", {0, 0, 6}, glm::vec3(1));

    struct Case {
        bool global;
        QueryTriggerInteraction rule;
        const char* expected;
    };
    // The first two rows show UseGlobal following the setting both ways. The last two set the
    // global value against the rule, and the rule has to win.
    const Case cases[] = {
        {true, QueryTriggerInteraction::UseGlobal, "Volume"},
        {false, QueryTriggerInteraction::UseGlobal, "Wall"},
        {true, QueryTriggerInteraction::Ignore, "Wall"},
        {false, QueryTriggerInteraction::Collide, "Volume"},
    };
    for (const Case& c : cases) {
        // Set again for each case because the value stays with the world from one case to the
        // next.
        Physics(GetWorld()).SetQueriesHitTriggers(c.global);
        RaycastHit hit;
        ASSERT_TRUE(Physics(GetWorld()).Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::Infinity, AllLayers, c.rule));
        EXPECT_EQ(hit.collider->GetGameObject()->Name(), c.expected)
            << "global " << c.global << " rule " << int(c.rule);

        Collider* found[4];
        // The sphere sits inside the trigger, and the wall's face at z 5.5 is far out of its
        // reach. The count is therefore 1 when triggers are included and 0 when they are not.
        const int n = Physics(GetWorld()).OverlapSphereNonAlloc({0, 0, 3}, 0.2f, found, AllLayers, c.rule);
        EXPECT_EQ(n, std::string(c.expected) == "Volume" ? 1 : 0);
    }
}

TEST_F(PhysicsQueries, RaycastNonAllocFillsAtMostTheBufferWithOneHitPerCollider) {
    // Eleven boxes with centres at z 2, 4 and so on up to 22, one more than the first buffer can
    // take.
    for (int i = 0; i < 11; ++i) StaticBox("Box" + std::to_string(i), {0, 0, 2.0f + 2.0f * i}, glm::vec3(1));
    std::array<RaycastHit, 10> hits;
    // The return value is the number of entries written, not the number of boxes on the ray, so a
    // full buffer may mean that hits were left out.
    const int n = Physics(GetWorld()).RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, hits);
    ASSERT_EQ(n, 10);
    std::set<Collider*> seen;
    for (int i = 0; i < n; ++i) {
        const RaycastHit& h = hits[static_cast<size_t>(i)];
        EXPECT_TRUE(seen.insert(h.collider).second) << "a collider appears once";
        // Each entry is that box's own front face, wherever the engine listed it.
        EXPECT_NEAR(h.distance, h.collider->GetTransform()->Position().z - 0.5f, 1e-3f);
    }

    std::array<RaycastHit, 32> all;
    EXPECT_EQ(Physics(GetWorld()).RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, all), 11);
    // An empty buffer is allowed and gives 0 even though the ray crosses eleven boxes.
    EXPECT_EQ(Physics(GetWorld()).RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, std::span<RaycastHit>{}), 0);
    // What counts is the front face, not the centre: faces at 1.5, 3.5 and 5.5 are within reach,
    // while the box at z 8 starts at 7.5.
    EXPECT_EQ(Physics(GetWorld()).RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, all, 7.0f), 3)
        << "boxes at 2, 4 and 6 lie within 7";
}

TEST_F(PhysicsQueries, MeshColliderCrossedTwiceGivesItsNearestHit) {
    // A closed tetrahedron-ish prism: the ray passes through two of its faces.
    GameObject* go = Object("Rock", {0, 0, 5});
    // The two end triangles lie at local z -1 and 1, so in the world the ray enters at z 4 and
    // leaves at z 6. One collider gives one entry, and it has to hold the entry point.
    go->AddComponent<MeshCollider>()->SetMesh(
        {{-1, -1, -1}, {1, -1, -1}, {0, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {0, 1, 1}},
        {0, 2, 1, 3, 4, 5, 0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4, 2, 0, 3, 2, 3, 5});
    std::array<RaycastHit, 4> hits;
    ASSERT_EQ(Physics(GetWorld()).RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, hits), 1);
    EXPECT_NEAR(hits[0].distance, 4.0f, 1e-3f);
    EXPECT_GE(hits[0].triangleIndex, 0);
    // Both faces answer a single ray, whichever way the triangles wind.
    RaycastHit back;
    // From z 10 the first surface is the end at z 6, again 4 away, so the shape answers the same
    // from both sides.
    ASSERT_TRUE(Physics(GetWorld()).Raycast({0, 0, 10}, {0, 0, -1}, back));
    EXPECT_NEAR(back.distance, 4.0f, 1e-3f);
}

TEST_F(PhysicsQueries, RaysAndCastsIgnoreShapesContainingTheirOrigin) {
    // Spans -1 to 1 around the origin of both queries, so it contains the ray's start and the
    // whole starting sphere. Neither may report it.
    StaticBox("Around", {0, 0, 0}, glm::vec3(2));
    StaticBox("Ahead", {0, 0, 5}, glm::vec3(1));
    RaycastHit hit;
    ASSERT_TRUE(Physics(GetWorld()).Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->GetGameObject()->Name(), "Ahead");
    ASSERT_TRUE(Physics(GetWorld()).SphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->GetGameObject()->Name(), "Ahead");
    // Distance is how far the centre travels: the face is at 4.5 and the sphere touches it 0.25
    // earlier.
    EXPECT_NEAR(hit.distance, 4.25f, 0.02f);
}

TEST_F(PhysicsQueries, SphereCastFindsWhereTheSphereFirstTouches) {
    Ground();
    RaycastHit hit;
    // The ground probe of the player: a small sphere cast down from above the feet.
    ASSERT_TRUE(Physics(GetWorld()).SphereCast({0, 1.2f, 0}, 0.1f, {0, -1, 0}, hit, 2.0f));
    // From y 1.2 a sphere of radius 0.1 touches the ground after 1.1. The hit point is the contact
    // on the surface at y 0, not the sphere's centre, and a reach of 1.0 falls short.
    EXPECT_NEAR(hit.distance, 1.1f, 0.02f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_FALSE(Physics(GetWorld()).SphereCast({0, 1.2f, 0}, 0.1f, {0, -1, 0}, hit, 1.0f));

    std::array<RaycastHit, 4> hits;
    StaticBox("Post", {0, 0.5f, 0}, {0.2f, 0.2f, 0.2f});
    // The sphere meets the post's top at y 0.6 after 2.3 and the ground after 2.9. Both are
    // listed, so a nearer shape does not hide the one behind it.
    EXPECT_EQ(Physics(GetWorld()).SphereCastNonAlloc({0, 3, 0}, 0.1f, {0, -1, 0}, hits, 5.0f), 2);
}

TEST_F(PhysicsQueries, OverlapSphereCountsShapesTouchingItUpToTheBuffer) {
    // Centres run from x -3.0 to 2.7, so all twenty boxes lie well inside the radius of 10. The
    // buffer of 16 caps the count and the larger one shows the full number.
    for (int i = 0; i < 20; ++i)
        StaticBox("Box" + std::to_string(i), {static_cast<float>(i) * 0.3f - 3.0f, 0, 0}, glm::vec3(0.2f));
    std::array<Collider*, 16> buffer{};
    EXPECT_EQ(Physics(GetWorld()).OverlapSphereNonAlloc({0, 0, 0}, 10.0f, buffer), 16);
    std::array<Collider*, 50> big{};
    EXPECT_EQ(Physics(GetWorld()).OverlapSphereNonAlloc({0, 0, 0}, 10.0f, big), 20);
    // Exact shapes, not their boxes: a sphere 0.15 off a box's corner diagonal does not touch it.
    StaticBox("Lonely", {10, 0, 0}, glm::vec3(1));
    // The nearest corner is (10.5, 0.5, 0.5), which is 0.1 times sqrt(3), about 0.173, from the
    // centre and so out of reach of 0.15. A test on bounding boxes alone would report a touch. The
    // next line moves the centre to 0.1 from a face, which does touch.
    EXPECT_EQ(Physics(GetWorld()).OverlapSphereNonAlloc({10.6f, 0.6f, 0.6f}, 0.15f, big), 0);
    EXPECT_EQ(Physics(GetWorld()).OverlapSphereNonAlloc({10.6f, 0.0f, 0.0f}, 0.15f, big), 1);
    EXPECT_TRUE(Physics(GetWorld()).CheckSphere({10, 0, 0}, 0.01f)) << "a sphere inside a shape overlaps it";
    EXPECT_FALSE(Physics(GetWorld()).CheckSphere({10, 3, 0}, 1.0f));
}

TEST_F(PhysicsQueries, OverlapTestsEachKindOfShapeExactly) {
    // The three shapes stand 5 apart, so a probe of radius 0.5 can touch no more than one of them
    // and a count of exactly 1 identifies the intended shape.
    GameObject* s = Object("Ball", {0, 0, 0});
    s->AddComponent<SphereCollider>()->SetRadius(1.0f);
    GameObject* c = Object("Pill", {5, 0, 0});
    auto* capsule = c->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    // The height includes the caps: 3 in total puts the top at 1.5, with the round ends beginning
    // 1.0 from the centre.
    capsule->SetHeight(3.0f);
    GameObject* m = Object("Floor", {10, 0, 0});
    m->AddComponent<MeshCollider>()->SetMesh({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, {0, 1, 2, 0, 2, 3});

    struct Case {
        glm::vec3 at;
        float radius;
        bool touches;
    };
    // The pairs lie just inside and just outside reach. For the ball, 1.4 leaves a gap of 0.4
    // against a radius of 0.5, while 1.6 leaves 0.6. For the mesh, which is flat at y 0, heights
    // of 0.3 and 0.5 are set against 0.4.
    const Case cases[] = {
        {{1.4f, 0, 0}, 0.5f, true},    {{1.6f, 0, 0}, 0.5f, false},   // sphere
        {{5, 1.4f, 0}, 0.5f, true},    {{5, 2.1f, 0}, 0.5f, false},   // capsule cap (top at 1.5)
        {{5.9f, 0.9f, 0}, 0.5f, true}, {{6.1f, 0, 0}, 0.5f, false},   // capsule side
        {{10, 0.3f, 0}, 0.4f, true},   {{10, 0.5f, 0}, 0.4f, false},  // mesh surface
    };
    std::array<Collider*, 4> out{};
    for (const Case& k : cases)
        EXPECT_EQ(Physics(GetWorld()).OverlapSphereNonAlloc(k.at, k.radius, out) == 1, k.touches)
            << "at (" << k.at.x << ", " << k.at.y << ")";
}

TEST_F(PhysicsQueries, CompoundBodyReportsTheChildColliderHit) {
    GameObject* root = Object("Cart", {0, 0, 0});
    root->AddComponent<BoxCollider>()->SetSize({2, 0.5f, 2});
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // The mast has a collider but no Rigidbody of its own, so it belongs to the cart's body. It
    // spans y 0.5 to 3.5, clear of the cart's top at 0.25, which lets a ray at y 2 or y 0 pick out
    // one part.
    GameObject* mast = Object("Mast", {0, 2, 0}, 0, root->GetTransform());
    mast->AddComponent<CapsuleCollider>()->SetHeight(3.0f);

    RaycastHit hit;
    ASSERT_TRUE(Physics(GetWorld()).Raycast({-5, 2, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->GetGameObject()->Name(), "Mast");
    EXPECT_EQ(hit.rigidbody, rb);
    // For a compound body the transform is that of the body, not of the part struck. Code that
    // needs the part has to go through the collider.
    EXPECT_EQ(hit.transform, root->GetTransform());
    ASSERT_TRUE(Physics(GetWorld()).Raycast({-5, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->GetGameObject()->Name(), "Cart");

    Collider* found[4];
    ASSERT_EQ(Physics(GetWorld()).OverlapSphereNonAlloc({0, 2, 0}, 0.1f, found), 1);
    EXPECT_EQ(found[0]->GetGameObject()->Name(), "Mast");

    // A child on a layer the query leaves out is skipped even though its body is listed.
    mast->SetLayer(Layers::NameToLayer("Prop"));
    // Lets the layer change reach the physics side before the masked queries run. The second query
    // then shows that the cart is still found under the same mask, so the filter works per
    // collider and not per body.
    Steps(1);
    EXPECT_FALSE(Physics(GetWorld()).Raycast({-5, 2, 0}, {1, 0, 0}, hit, Physics::Infinity, LayerMask::Of(0)));
    EXPECT_TRUE(Physics(GetWorld()).Raycast({-5, 0, 0}, {1, 0, 0}, hit, Physics::Infinity, LayerMask::Of(0)));
}

TEST_F(PhysicsQueries, LinecastStopsAtTheEndPoint) {
    StaticBox("Wall", {0, 0, 5}, glm::vec3(1));
    // The wall's front face is at z 4.5, so a line that ends at 4 stops short of it.
    EXPECT_FALSE(Physics(GetWorld()).Linecast({0, 0, 0}, {0, 0, 4}));
    RaycastHit hit;
    ASSERT_TRUE(Physics(GetWorld()).Linecast({0, 0, 0}, {0, 0, 8}, hit));
    // Distance is in world units along the line, not a fraction of it, which would be 4.5 / 8 =
    // 0.5625.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(PhysicsQueries, NewCollidersAreSeenAtOnceAndHandMovedOnesAfterTheStep) {
    GameObject* wall = StaticBox("Wall", {0, 0, 5}, glm::vec3(1));
    EXPECT_TRUE(Physics(GetWorld()).Raycast({0, 0, 0}, {0, 0, 1})) << "created this frame, already queryable";

    wall->GetTransform()->SetPosition({0, 10, 5});
    EXPECT_TRUE(Physics(GetWorld()).Raycast({0, 0, 0}, {0, 0, 1})) << "a Transform moved by hand waits for the step";
    // Brings the hand-moved Transform into the queries without a step. Until then the ray still
    // hits the wall at its old place.
    Physics(GetWorld()).SyncTransforms();
    EXPECT_FALSE(Physics(GetWorld()).Raycast({0, 0, 0}, {0, 0, 1}));

    wall->GetTransform()->SetPosition({0, 0, 5});
    Steps(1);
    EXPECT_TRUE(Physics(GetWorld()).Raycast({0, 0, 0}, {0, 0, 1}));

    wall->SetActive(false);
    EXPECT_FALSE(Physics(GetWorld()).Raycast({0, 0, 0}, {0, 0, 1})) << "a deactivated collider is gone at once";

    wall->SetActive(true);
    // From here the wall moves with neither a step nor an explicit sync, so the miss below can
    // come only from the query syncing by itself.
    Physics(GetWorld()).SetAutoSyncTransforms(true);
    wall->GetTransform()->SetPosition({0, 10, 5});
    EXPECT_FALSE(Physics(GetWorld()).Raycast({0, 0, 0}, {0, 0, 1}))
        << "with auto sync every query sees hand-moved Transforms";
}

}  // namespace
}  // namespace Testing
