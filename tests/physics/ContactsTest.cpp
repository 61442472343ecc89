/*
 * Checks which collision and trigger events reach which objects, and what those events carry.
 * Tests attach a ContactProbe, or the threshold component defined here, to one or both sides, let
 * bodies meet under Steps, and then read the recorded events. Records pile up for the whole test,
 * so the expected counts include earlier phases and a repeated event shows as a higher number. The
 * later tests cover what decides whether and how shapes interact: layers, excluded layers and
 * surface materials.
 */
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/physics/PhysicMaterial.h"
#include "physics/PhysicsFixture.h"

using namespace Engine;

namespace Testing {
namespace {

class PhysicsContacts : public PhysicsFixture {};

// The game's impulse-damage rule: damage only when the impulse is strictly above the minimum.
class ImpulseThreshold : public Component {
public:
    float minImpulse = 0;
    int hits = 0;
    // Recorded for every hit, whether or not it counts, so that a drop with an unreachable minimum
    // can still be used to measure the impulse.
    float lastImpulse = 0;
    void OnCollisionEnter(const Collision& c) override {
        lastImpulse = glm::length(c.impulse);
        if (lastImpulse > minImpulse) ++hits;
    }
};

TEST_F(PhysicsContacts, LandingReportsImpulseVelocityAndContactsToBothSides) {
    GameObject* ground = Ground();
    // A probe on each side, because the test compares the two reports of the same landing.
    auto* groundProbe = ground->AddComponent<ContactProbe>();
    Rigidbody* box = DynamicBox("Box", {0, 3, 0}, glm::vec3(1), 4.0f);
    auto* probe = box->GetGameObject()->AddComponent<ContactProbe>();
    Steps(100);

    ASSERT_EQ(probe->collisions.size(), 1u) << "one landing, no repeats while it rests";
    ASSERT_EQ(groundProbe->collisions.size(), 1u);
    const Collision& c = probe->collisions[0];
    EXPECT_EQ(c.collider, ground->GetComponent<BoxCollider>());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.gameObject, ground);
    EXPECT_EQ(c.thisRigidbody, box);
    // Dropped from 2.5 m above contact: about 7 m/s; no bounce, so the impulse is m x v.
    const float speed = std::sqrt(2 * 9.81f * 2.5f);
    EXPECT_NEAR(c.relativeVelocity.y, speed, 0.4f) << "the ground rushes up at the box";
    // 4 kg at about 7 m/s gives roughly 28 N s, with 2.4 allowed for the stepped fall.
    EXPECT_NEAR(glm::length(c.impulse), 4.0f * speed, 4.0f * 0.6f);
    EXPECT_GT(c.impulse.y, 0) << "the impulse on the box pushes it up";
    ASSERT_GE(c.contactCount, 1);
    for (const ContactPoint& p : c.Contacts()) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f) << "normals point away from the ground, into the box";
        EXPECT_NEAR(p.point.y, 0.0f, 0.1f) << "a 50 Hz step lets it sink a little before the contact";
        EXPECT_EQ(p.thisCollider, box->GetComponent<BoxCollider>());
        EXPECT_EQ(p.otherCollider, ground->GetComponent<BoxCollider>());
    }

    // The ground's report is the mirror image of the box's: impulse, relative velocity and normal
    // have the opposite sign, and each side names the other as the object it met.
    const Collision& g = groundProbe->collisions[0];
    EXPECT_EQ(g.rigidbody, box);
    EXPECT_EQ(g.gameObject, box->GetGameObject());
    EXPECT_FLOAT_EQ(g.impulse.y, -c.impulse.y);
    EXPECT_FLOAT_EQ(g.relativeVelocity.y, -c.relativeVelocity.y);
    EXPECT_NEAR(g.GetContact(0).normal.y, -1.0f, 1e-3f);
}

TEST_F(PhysicsContacts, AnImpulseExactlyAtTheThresholdDoesNothingAndJustAboveCounts) {
    // The same drop twice gives the same impulse to the last bit, so a threshold set to it (and to
    // the float just below it) tells ">" from ">=".
    auto drop = [&](float minImpulse) {
        // Destroys the old world before the new one is built; assigning alone would build the
        // second while the first still lived. Pointers from an earlier drop die here, so the
        // lambda returns plain values.
        _world.reset();
        _world = std::make_unique<World>(Options());
        Ground();
        Rigidbody* box = DynamicBox("Box", {0, 2, 0}, glm::vec3(1), 20.0f);
        auto* t = box->GetGameObject()->AddComponent<ImpulseThreshold>();
        t->minImpulse = minImpulse;
        Steps(60);
        return std::pair{t->hits, t->lastImpulse};
    };
    // No drop reaches 1e9, so this first run only measures. The box falls 1.5 m to about 5.4 m/s,
    // which at 20 kg is around 108 N s.
    const auto [_, measured] = drop(1e9f);
    ASSERT_GT(measured, 10.0f);
    EXPECT_EQ(drop(measured).first, 0) << "exactly the minimum deals nothing";
    // nextafter towards zero gives the largest float below the measured impulse, the smallest
    // possible step under the threshold.
    EXPECT_EQ(drop(std::nextafter(measured, 0.0f)).first, 1);
}

TEST_F(PhysicsContacts, ABodyWalkingThroughATriggerEntersAndLeavesOnce) {
    GameObject* zone = TriggerBox("Zone", {0, 1, 0}, {2, 2, 2});
    auto* zoneProbe = zone->AddComponent<ContactProbe>();
    GameObject* walker = Object("Walker", {-5, 1, 0}, Layer::Player);
    GameObject* feet = Object("Feet", {-5, 0.5f, 0}, Layer::Player, walker->GetTransform());
    feet->AddComponent<SphereCollider>()->SetRadius(0.3f);
    // The walker has no collider of its own. The feet's sphere belongs to the walker's body, which
    // is why the zone reports the feet while both objects get the event.
    auto* rb = walker->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    auto* walkerProbe = walker->AddComponent<ContactProbe>();
    auto* feetProbe = feet->AddComponent<ContactProbe>();

    // A hundred moves of 0.1 m take the walker from x = -5 to 5, right through a zone that spans
    // -1 to 1. Each move starts from where the body actually got to.
    for (int i = 0; i < 100; ++i) {
        rb->MovePosition(rb->Position() + glm::vec3(0.1f, 0, 0));
        Steps(1);
    }
    EXPECT_EQ(zoneProbe->enters, std::vector<std::string>{"Feet"}) << "the entering shape, not its body";
    EXPECT_EQ(zoneProbe->exits, std::vector<std::string>{"Feet"});
    // The shape's own object and its body's object both hear of it.
    EXPECT_EQ(feetProbe->enters, std::vector<std::string>{"Zone"});
    EXPECT_EQ(walkerProbe->enters, std::vector<std::string>{"Zone"});
    EXPECT_EQ(walkerProbe->exits, std::vector<std::string>{"Zone"});
}

// Triggers learn only whether a shape touches them: they must still hear it when the surfaces
// meet (not only once the shapes overlap deeply), hear it leave when they part, and hear nothing
// more while it stays deep inside.
TEST_F(PhysicsContacts, ATriggerHearsAShapeWhenTheSurfacesMeetAndPart) {
    struct Case {
        const char* name;
        float reach;  // from the walker's centre to its surface, along +x
    };
    // A 0.6 m cube turned by 45 degrees meets the zone with an edge, so its reach is half the
    // diagonal, 0.3 * sqrt(2) = 0.42, instead of 0.3.
    const Case cases[] = {{"Sphere", 0.3f}, {"Capsule", 0.3f}, {"Box", 0.3f}, {"TurnedBox", 0.3f * std::sqrt(2.0f)}};
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zones and walkers of earlier cases stay in the world, so each case gets a lane of its
        // own 10 m further along z.
        z += 10;
        GameObject* zone = TriggerBox("Zone", {0, 1, z}, {2, 2, 2});
        auto* probe = zone->AddComponent<ContactProbe>();
        GameObject* walker = Object(c.name, {-3, 1, z}, Layer::Player);
        const std::string name = c.name;
        if (name == "Sphere") walker->AddComponent<SphereCollider>()->SetRadius(0.3f);
        if (name == "Capsule") {
            auto* capsule = walker->AddComponent<CapsuleCollider>();
            capsule->SetRadius(0.3f);
            capsule->SetHeight(1.2f);
        }
        if (name == "Box" || name == "TurnedBox") walker->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.6f));
        if (name == "TurnedBox") walker->GetTransform()->SetRotation(Math::AngleAxis(45, {0, 1, 0}));
        auto* rb = walker->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        float enteredAt = 0, leftAt = 0;
        // Through the trigger in 1 cm steps, with a long stay in the middle.
        for (int i = 0; i < 700; ++i) {
            // Steps 0 to 300 go from x = -3 to 0, steps 300 to 400 stay there, and the rest go on
            // to 2.99. At i = 350, for example, min gives 300 and max gives 0, so x = -3 + 3 = 0.
            const float x = -3 + 0.01f * static_cast<float>(std::min(i, 300) + std::max(0, i - 400));
            rb->MovePosition({x, 1, z});
            // The counts from before the step tie a new event to the x that caused it.
            const size_t enters = probe->enters.size(), exits = probe->exits.size();
            Steps(1);
            if (probe->enters.size() > enters) enteredAt = x;
            if (probe->exits.size() > exits) leftAt = x;
        }
        EXPECT_EQ(probe->enters.size(), 1u);
        EXPECT_EQ(probe->exits.size(), 1u) << "none while deep inside";
        // The sphere should enter at -1.3 and leave at 1.3, the turned box at -1.42 and 1.42. The
        // tolerance allows two and a half of the 1 cm moves.
        EXPECT_NEAR(enteredAt, -1 - c.reach, 0.025f);
        EXPECT_NEAR(leftAt, 1 + c.reach, 0.025f);
    }
}

TEST_F(PhysicsContacts, SwitchingATriggerOffOrDestroyingItsObjectSendsNoExit) {
    GameObject* zone = TriggerBox("Zone", {0, 0, 0}, {4, 4, 4});
    auto* probe = zone->AddComponent<ContactProbe>();
    Rigidbody* body = DynamicBox("Crate", {0, 0, 0});
    body->SetUseGravity(false);
    Steps(2);
    ASSERT_EQ(probe->enters.size(), 1u);

    zone->GetComponent<BoxCollider>()->SetEnabled(false);
    Steps(3);
    EXPECT_TRUE(probe->exits.empty()) << "disabling the collider";
    // Enabling it again counts as a new start: the crate is reported as entering although it never
    // moved. The object's reactivation below does the same, which makes three enters and still no
    // exit.
    zone->GetComponent<BoxCollider>()->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(probe->enters.size(), 2u) << "back on while the crate is inside: it enters again";

    zone->SetActive(false);
    Steps(2);
    zone->SetActive(true);
    Steps(2);
    EXPECT_TRUE(probe->exits.empty()) << "deactivating the object";
    EXPECT_EQ(probe->enters.size(), 3u);

    // The other side vanishes this time. The zone stays active and still gets no exit for a shape
    // that was destroyed.
    Destroy(body->GetGameObject());
    Steps(3);
    EXPECT_TRUE(probe->exits.empty()) << "destroying what was inside";
}

TEST_F(PhysicsContacts, AKinematicBodyHearsADynamicOneRunIntoIt) {
    // A bot's bump body: kinematic, no gravity; the player's capsule runs into it.
    Rigidbody* bump = DynamicBox("Bump", {0, 1, 0}, {1, 2, 1});
    bump->SetIsKinematic(true);
    bump->SetUseGravity(false);
    auto* probe = bump->GetGameObject()->AddComponent<ContactProbe>();
    Rigidbody* player = DynamicSphere("Player", {-3, 1, 0}, 0.4f, 70.0f);
    player->SetUseGravity(false);
    player->SetVelocity({5, 0, 0});
    // The sphere's surface has 2.1 m to go at 5 m/s, about 21 steps, so 40 leave time for the hit.
    Steps(40);
    ASSERT_EQ(probe->collisions.size(), 1u);
    EXPECT_EQ(probe->collisions[0].rigidbody, player);
    // Relative velocity is the other body's minus one's own. Seen from the resting bump that is 5
    // - 0, so it is positive along x.
    EXPECT_NEAR(probe->collisions[0].relativeVelocity.x, 5.0f, 0.2f);
    EXPECT_FLOAT_EQ(bump->Position().x, 0.0f) << "the kinematic body is not pushed";
}

TEST_F(PhysicsContacts, ABodyAsleepInsideATriggerStaysInside) {
    Ground();
    auto* probe = TriggerBox("Zone", {0, 1, 0}, {4, 2, 4})->AddComponent<ContactProbe>();
    Rigidbody* box = DynamicBox("Box", {0, 0.5f, 0});
    Steps(200);
    ASSERT_TRUE(box->IsSleeping());
    // Falling asleep and waking are both changes of state that must not look like leaving or
    // entering, so one enter and no exit are expected after them.
    box->WakeUp();
    Steps(3);
    EXPECT_EQ(probe->enters.size(), 1u);
    EXPECT_TRUE(probe->exits.empty());
    // The zone reaches only to x = 2, so x = 10 is clearly outside. Unlike switching off or
    // destroying, a teleport does send an exit.
    box->SetPosition({10, 0.5f, 0});
    Steps(2);
    EXPECT_EQ(probe->exits.size(), 1u) << "moved out by code: it leaves";
}

TEST_F(PhysicsContacts, TriggerEventsNeedABodyOnOneSide) {
    auto* probe = TriggerBox("Zone", {0, 0, 0}, {4, 4, 4})->AddComponent<ContactProbe>();
    // The rock lies fully inside the zone, so the missing event is due to neither side having a
    // Rigidbody, not to a lack of overlap.
    StaticBox("Rock", {0, 0, 0}, glm::vec3(1));
    Steps(3);
    EXPECT_TRUE(probe->enters.empty()) << "static level geometry inside a static volume";
}

TEST_F(PhysicsContacts, ACompoundBodyReportsThePartThatTouched) {
    Ground();
    GameObject* root = Object("Bench", {0, 2, 0});
    GameObject* seat = Object("Seat", {0, 2, 0}, 0, root->GetTransform());
    seat->AddComponent<BoxCollider>()->SetSize({2, 0.2f, 1});
    GameObject* left = Object("LeftLeg", {-0.9f, 1.4f, 0}, 0, root->GetTransform());
    left->AddComponent<BoxCollider>()->SetSize({0.2f, 1.0f, 1.0f});
    GameObject* right = Object("RightLeg", {0.9f, 1.4f, 0}, 0, root->GetTransform());
    right->AddComponent<BoxCollider>()->SetSize({0.2f, 1.0f, 1.0f});
    root->AddComponent<Rigidbody>();
    auto* rootProbe = root->AddComponent<ContactProbe>();
    auto* leftProbe = left->AddComponent<ContactProbe>();
    auto* seatProbe = seat->AddComponent<ContactProbe>();
    Steps(80);
    // The body's object hears once for each of its shapes that lands, while a part's object hears
    // only of its own contact. The seat's underside is at the top of the legs, so it never reaches
    // the ground.
    ASSERT_EQ(rootProbe->collisions.size(), 2u) << "one per leg";
    for (const Collision& c : rootProbe->collisions) {
        EXPECT_NE(c.thisCollider, seat->GetComponent<BoxCollider>());
        EXPECT_EQ(c.GetContact(0).thisCollider, c.thisCollider);
    }
    ASSERT_EQ(leftProbe->collisions.size(), 1u);
    EXPECT_EQ(leftProbe->collisions[0].thisCollider, left->GetComponent<BoxCollider>());
    EXPECT_TRUE(seatProbe->collisions.empty());
}

TEST_F(PhysicsContacts, RestingContactDoesNotReEnterWhenTheBodyWakesUp) {
    Ground();
    // Starts 0.1 m above its resting height so that there is one real landing to count.
    Rigidbody* box = DynamicBox("Box", {0, 0.6f, 0});
    auto* probe = box->GetGameObject()->AddComponent<ContactProbe>();
    Steps(200);
    ASSERT_TRUE(box->IsSleeping());
    ASSERT_EQ(probe->collisions.size(), 1u);
    // A sideways push wakes the box without lifting it, so a second enter could only come from the
    // waking itself.
    box->AddForce({0.5f, 0, 0}, ForceMode::VelocityChange);
    Steps(20);
    EXPECT_EQ(probe->collisions.size(), 1u) << "it never left the ground";
}

TEST_F(PhysicsContacts, TheLayerMatrixAndExcludedLayersFilterContacts) {
    const int player = Layers::NameToLayer("Player");
    const int ragdoll = Layers::NameToLayer("PlayerRagdoll");
    ASSERT_GE(player, 0);
    ASSERT_GE(ragdoll, 0);
    // This slab and the floor below share the player layer and sit side by side, x from -2 to 2
    // and from 2 to 4. The limb and the rock therefore meet the same layer, and only their own
    // layers differ.
    StaticBox("Capsule", {0, 0, 0}, {4, 1, 4}, player);
    Rigidbody* limb = DynamicBox("Limb", {0, 2, 0}, glm::vec3(0.5f), 1, ragdoll);
    Rigidbody* rock = DynamicBox("Rock", {3, 2, 0}, glm::vec3(0.5f), 1, 0);
    StaticBox("Floor", {3, 0, 0}, {2, 1, 2}, player);
    Steps(60);
    EXPECT_LT(limb->Position().y, -1.0f) << "the puppet's limbs pass through the player capsule";
    EXPECT_NEAR(rock->Position().y, 0.75f, 0.05f);

    // The call names no world, so the setting is not tied to this one. It is turned back on right
    // after the steps, so the default and player layers collide again for what follows.
    Physics::IgnoreLayerCollision(0, player);
    rock->SetPosition({3, 2, 0});
    Steps(60);
    Physics::IgnoreLayerCollision(0, player, false);
    EXPECT_LT(rock->Position().y, -1.0f) << "switched off at run time";

    // A mine that reacts to one layer only.
    GameObject* mine = TriggerBox("Mine", {10, 0.5f, 0}, glm::vec3(1));
    // Excluding the complement of the player bit leaves the player layer as the only one the mine
    // reacts to. Both boxes sit in the same spot, so the layer alone decides which is heard.
    mine->GetComponent<BoxCollider>()->SetExcludeLayers(~LayerMask::Of(player).value);
    auto* probe = mine->AddComponent<ContactProbe>();
    DynamicBox("Junk", {10, 0.5f, 0})->SetUseGravity(false);
    DynamicBox("Hero", {10, 0.5f, 0}, glm::vec3(1), 1, player)->SetUseGravity(false);
    Steps(2);
    EXPECT_EQ(probe->enters, std::vector<std::string>{"Hero"});
}

TEST_F(PhysicsContacts, MaterialsCombineByTheHigherRankedMode) {
    Ground();
    // The ball asks for Maximum on bounciness, giving max(1, 0) = 1. Had an average of 0.5 been
    // used, a 2.5 m fall would bounce back only about 0.6 m and miss the limit of 2.
    auto bouncy = std::make_shared<PhysicMaterial>(0.6f, 0.6f, 1.0f, PhysicMaterialCombine::Average,
                                                   PhysicMaterialCombine::Maximum);
    Rigidbody* ball = DynamicSphere("Ball", {0, 3, 0});
    ball->GetComponent<SphereCollider>()->SetSharedMaterial(bouncy);
    Rigidbody* dull = DynamicSphere("Dull", {3, 3, 0});
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        // The fall takes about 36 steps. Looking only after step 40 keeps the starting height of 3
        // m from counting as a bounce.
        if (i > 40) highest = std::max(highest, ball->Position().y);
    }
    EXPECT_GT(highest, 2.0f) << "maximum of 1 and 0 keeps the bounce";
    EXPECT_LT(dull->Position().y, 0.6f);

    // Zero friction, combined by minimum, lets a box slide on a default floor.
    auto ice = std::make_shared<PhysicMaterial>(0.0f, 0.0f, 0.0f, PhysicMaterialCombine::Minimum,
                                                PhysicMaterialCombine::Minimum);
    Rigidbody* skate = DynamicBox("Skate", {10, 0.5f, 0});
    skate->GetComponent<BoxCollider>()->SetSharedMaterial(ice);
    Rigidbody* brick = DynamicBox("Brick", {20, 0.5f, 0});
    // Lets both boxes settle on the floor before they are given their speed, so friction can act
    // from the start of the slide.
    Steps(5);
    skate->SetVelocity({3, 0, 0});
    brick->SetVelocity({3, 0, 0});
    Steps(50);
    // The minimum of zero and any friction is zero, so the skate keeps its 3 m/s while the brick
    // on default material slows down.
    EXPECT_NEAR(skate->Velocity().x, 3.0f, 0.1f);
    EXPECT_LT(brick->Velocity().x, 0.5f);
}

}  // namespace
}  // namespace Testing
