// The explosion routine in a real physics world: who is pushed, how hard and which way, and how
// much damage each Health gathers from the shapes that reach into the sphere.
#include <vector>

#include "game/player/Health.h"
#include "game/weapons/StaticExploder.h"
#include "physics/PhysicsFixture.h"

using namespace Engine;

namespace Testing {
namespace {

class Explosion : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        Physics(GetWorld()).SetGravity({0, 0, 0});
    }

    Health* AddHealth(GameObject* go, int hp) {
        auto* h = go->AddComponent<Health>();
        LoadContext ctx("test");
        ReadFields(*h->GetType(), h, Json{{"HP", hp}}, ctx);
        return h;
    }

    // A shape with no body of its own, under `owner` (level geometry, a standing bot's parts).
    GameObject* Shape(const std::string& name, const glm::vec3& position, Transform* owner = nullptr,
                      const glm::vec3& size = glm::vec3(1)) {
        GameObject* go = Object(name, position, 0, owner);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }

    void Explode(const glm::vec3& at, float radius, float impulse, int damage) {
        StaticExploder::ExplodeInPostiton(GetWorld(), at, radius, AllLayers, impulse, damage);
    }
};

TEST_F(Explosion, DamageFallsOffWithDistanceAndNeverHeals) {
    // damage / radius × (radius − d / 2), truncated: 100 at the centre, 50 at the radius. An
    // object beyond twice the radius whose shape still reaches in would get a negative share;
    // it is clamped to nothing rather than healing the body.
    struct Case {
        float distance;
        float size;
        int damage;
    } cases[] = {{0.0f, 1, 100}, {5.0f, 1, 75}, {10.0f, 1, 50}, {10.4f, 1, 48}, {25.0f, 32, 0}};
    std::vector<Health*> healths;
    for (const Case& c : cases) {
        GameObject* go = Shape("Target", {c.distance, 0, 0}, nullptr, glm::vec3(c.size));
        healths.push_back(AddHealth(go, 1000));
    }
    Explode({0, 0, 0}, 10, 0, 100);
    for (size_t i = 0; i < healths.size(); ++i)
        EXPECT_EQ(healths[i]->HP(), 1000 - cases[i].damage) << "at distance " << cases[i].distance;
}

TEST_F(Explosion, EachHealthTakesTheLargestShareOfItsShapesOnce) {
    GameObject* dummy = Object("Dummy", {0, 0, 0});
    Health* h = AddHealth(dummy, 1000);
    Shape("Near", {2, 0, 0}, dummy->GetTransform());                  // 90
    Shape("Far", {0, 0, 6}, dummy->GetTransform());                   // 70
    Shape("Huge", {0, 25, 0}, dummy->GetTransform(), glm::vec3(32));  // below zero
    int hits = 0;
    h->OnDamaged.Add([&] { ++hits; });
    Explode({0, 0, 0}, 10, 0, 100);
    EXPECT_EQ(h->HP(), 910) << "the largest share, not the sum of 90 and 70";
    EXPECT_EQ(hits, 1);

    // A Health reached only through a shape below zero is not healed.
    GameObject* far = Object("FarDummy", {0, 0, 0});
    Health* farHealth = AddHealth(far, 40);
    Shape("Slab", {0, 0, -25}, far->GetTransform(), glm::vec3(32));
    Explode({0, 0, 0}, 10, 0, 100);
    EXPECT_EQ(farHealth->HP(), 40);
}

TEST_F(Explosion, EveryBodyGetsTheSamePushStraightAwayFromTheCentre) {
    struct Case {
        glm::vec3 position;
        float mass;
    } cases[] = {{{3, 0, 0}, 1}, {{0, 4, 0}, 2}, {{-2, -2, 1}, 4}, {{1, 0.5f, -3}, 0.5f}};
    std::vector<Rigidbody*> bodies;
    for (const Case& c : cases) bodies.push_back(DynamicSphere("Ball", c.position, 0.25f, c.mass));
    Rigidbody* centre = DynamicSphere("AtTheCentre", {0, 0, 0}, 0.25f, 3);
    Health* centreHealth = AddHealth(centre->GetGameObject(), 500);

    Explode({0, 0, 0}, 8, 12, 100);
    for (size_t i = 0; i < bodies.size(); ++i) {
        const glm::vec3 impulse = bodies[i]->Velocity() * cases[i].mass;
        EXPECT_NEAR(glm::length(impulse), 12.0f, 1e-3f) << "body " << i;
        EXPECT_NEAR(glm::dot(glm::normalize(impulse), glm::normalize(cases[i].position)), 1.0f, 1e-5f)
            << "body " << i << ": straight out, no lift";
        EXPECT_LT(glm::length(bodies[i]->AngularVelocity()), 1e-5f) << "pushed at its centre of mass";
    }
    EXPECT_EQ(centre->Velocity(), glm::vec3(0)) << "no direction to push at the centre";
    EXPECT_EQ(centreHealth->HP(), 400) << "but the full damage";
}

TEST_F(Explosion, ARagdollIsPushedOnEveryLimbButHurtOnceByItsNearest) {
    GameObject* bot = Object("Bot", {0, 0, 0});
    Health* h = AddHealth(bot, 1000);
    std::vector<Rigidbody*> limbs;
    for (const glm::vec3& p : {glm::vec3(2, 0, 0), glm::vec3(3, 0.5f, 0), glm::vec3(4, -0.5f, 0.5f)}) {
        GameObject* limb = Object("Limb", p, 0, bot->GetTransform());
        limb->AddComponent<SphereCollider>()->SetRadius(0.2f);
        // Two shapes on one limb: still one push for that body.
        GameObject* part = Object("Part", p + glm::vec3(0, 0.1f, 0), 0, limb->GetTransform());
        part->AddComponent<SphereCollider>()->SetRadius(0.1f);
        limbs.push_back(limb->AddComponent<Rigidbody>());
    }
    Explode({0, 0, 0}, 10, 5, 100);
    for (Rigidbody* limb : limbs) {
        EXPECT_NEAR(glm::length(limb->Velocity()), 5.0f, 1e-3f) << "each limb is pushed, once";
        EXPECT_GT(glm::dot(limb->Velocity(), limb->Position()), 0.0f);
    }
    EXPECT_EQ(h->HP(), 1000 - 90) << "once, by the nearest limb (2 m away)";
}

TEST_F(Explosion, AtMostFiftyShapesTakePart) {
    std::vector<Health*> healths;
    for (int i = 0; i < StaticExploder::MaxShapes + 10; ++i) {
        GameObject* go = Shape("Post", {static_cast<float>(i % 8) - 3.5f, 0, static_cast<float>(i / 8) - 3.5f}, nullptr,
                               glm::vec3(0.3f));
        healths.push_back(AddHealth(go, 1000));
    }
    Explode({0, 0, 0}, 20, 0, 100);
    int hit = 0;
    for (const Health* h : healths) hit += h->HP() < 1000 ? 1 : 0;
    EXPECT_EQ(hit, StaticExploder::MaxShapes);
}

TEST_F(Explosion, ABadRadiusIsRefusedWithAWarning) {
    Health* h = AddHealth(Shape("Target", {0, 0, 0}), 100);
    for (float radius : {0.0f, -2.0f}) Explode({0, 0, 0}, radius, 5, 100);
    EXPECT_EQ(h->HP(), 100);
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "radius above 0"));
}

}  // namespace
}  // namespace Testing
