// Explosives handed out by the ObjectPool: one that has gone off returns to its pool a second
// later as it was made, and is handed out again as a fresh one; anything not from a pool still
// goes for good.
#include <string>

#include "engine/fx/ObjectPool.h"
#include "engine/fx/PooledObject.h"
#include "game/player/Health.h"
#include "game/weapons/Explosible.h"
#include "physics/PhysicsFixture.h"

using namespace Engine;

namespace Testing {
namespace {

// A charge with everything a reuse must put back: a Health that its own blast hurts, a kinematic
// body and a switched-off shape that a throw changes, and a part its feedback hides.
const char* const ChargeJson = R"({
  "name": "Charge", "active": false, "position": [0, 2, 0],
  "components": [
    {"type": "Health", "HP": 50},
    {"type": "SphereCollider", "enabled": false, "_radius": 0.2},
    {"type": "Rigidbody", "_isKinematic": true},
    {"type": "Explosible", "_health": {"ref": ""}, "_explosionPlayer": {"ref": "Fx"}, "_delay": 0.5,
     "_radius": 2, "_damage": 10, "_impulse": 1, "_decal": {"template": "templates/fx/scorch_decal.json"}}],
  "children": [
    {"name": "Visual"},
    {"name": "Fx", "components": [{"type": "FeedbackPlayer", "_feedbacks": [
      {"Type": "SetActive", "Target": {"ref": "Visual"}, "Active": false}]}]}]})";

class PooledExplosives : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        std::string error;
        _original = SceneLoader::BuildObject(GetWorld(), Json::parse(ChargeJson), "test", error);
        ASSERT_NE(_original, nullptr) << error;
        _pool = GetWorld().Get<ObjectPool>();
        ASSERT_NE(_pool, nullptr);
    }

    int Explosions() const {
        int n = 0;
        for (const LogLine& line : _log.Lines()) n += line.text.rfind("Explosion in ", 0) == 0 ? 1 : 0;
        return n;
    }

    // As a thrower lets one go: dynamic, moving, its shape on, its fuse lit.
    static void Throw(GameObject* charge) {
        auto* body = charge->GetComponent<Rigidbody>();
        body->SetIsKinematic(false);
        body->SetVelocity({2, 0, 0});
        charge->GetComponent<Collider>()->SetEnabled(true);
        charge->GetComponent<Explosible>()->ExplodeWithDelay();
    }

    static GameObject* Visual(GameObject* charge) { return charge->GetTransform()->Find("Visual")->GetGameObject(); }

    GameObject* _original = nullptr;
    ObjectPool* _pool = nullptr;
};

TEST_F(PooledExplosives, AChargeThatWentOffReturnsFreshAndIsHandedOutAgainAsANewOne) {
    Explosible::WarmPool(GetWorld(), *_original, 1);
    ASSERT_EQ(_pool->AvailableCount(*_original), 1) << "warmed before the first throw";
    GameObject* charge = _pool->Spawn(*_original, {0, 2, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(charge, nullptr);
    EXPECT_EQ(_pool->AvailableCount(*_original), 0) << "the warmed copy was handed out";
    const Ref<GameObject> kept = charge;
    auto* explosible = charge->GetComponent<Explosible>();
    auto* health = charge->GetComponent<Health>();
    auto* body = charge->GetComponent<Rigidbody>();
    int heardBlasts = 0, heardHits = 0;
    explosible->OnExploded.Add([&] { ++heardBlasts; });
    health->OnDamaged.Add([&] { ++heardHits; });

    Throw(charge);
    RunFor(0.55f, Tick);
    ASSERT_EQ(Explosions(), 1);
    EXPECT_EQ(heardBlasts, 1);
    EXPECT_EQ(heardHits, 1) << "its own blast hurt it";
    EXPECT_LT(health->HP(), health->TotalHP());
    EXPECT_FALSE(Visual(charge)->ActiveSelf()) << "the blast hid it";
    EXPECT_TRUE(charge->ActiveSelf()) << "still in play for its last second";

    RunFor(Explosible::RemoveDelay + 0.05f, Tick);
    ASSERT_TRUE(kept) << "back in the pool, not destroyed";
    EXPECT_TRUE(_pool->IsPooled(*charge));
    EXPECT_FALSE(charge->ActiveSelf());
    EXPECT_EQ(_pool->AvailableCount(*_original), 1);

    // As made: full health, fuse out, body kinematic at rest, shape off, every part shown.
    EXPECT_EQ(health->HP(), health->TotalHP());
    EXPECT_FALSE(health->IsDead());
    EXPECT_FALSE(explosible->FuseLit());
    EXPECT_FALSE(explosible->HasExploded());
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(charge->GetComponent<Collider>()->Enabled());
    EXPECT_TRUE(Visual(charge)->ActiveSelf());

    // Handed out again: the same object, lying still where it is put, its old listeners gone.
    GameObject* again = _pool->Spawn(*_original, {5, 2, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_EQ(again, charge);
    body->SetIsKinematic(false);
    Steps(1);
    EXPECT_NEAR(body->Velocity().x, 0.0f, 1e-4f) << "no speed left from the last throw";
    EXPECT_NEAR(body->Position().x, 5.0f, 1e-3f);

    // Its death still lights it, once: its own listener survived the reuse.
    health->Kill();
    EXPECT_TRUE(explosible->FuseLit());
    RunFor(0.55f, Tick);
    EXPECT_EQ(Explosions(), 2);
    EXPECT_EQ(heardBlasts, 1) << "a listener of the last throw hears nothing of this one";
    EXPECT_EQ(heardHits, 1);
    RunFor(3.0f, Tick);
    EXPECT_EQ(Explosions(), 2) << "one explosion per life";
    EXPECT_TRUE(_pool->IsPooled(*charge));
}

TEST_F(PooledExplosives, WarmingTopsThePoolUpWithTheBlastsParticlesAndAFullRingOfScorchMarks) {
    std::string error;
    const GameObject* scorch = GetWorld().Assets().LoadTemplate("templates/fx/scorch_decal.json", error);
    ASSERT_NE(scorch, nullptr) << error;
    Explosible::WarmPool(GetWorld(), *_original, 3);
    Explosible::WarmPool(GetWorld(), *_original, 3);
    EXPECT_EQ(_pool->AvailableCount(*_original), 3) << "copies already waiting count";
    EXPECT_EQ(_pool->AvailableCount(*scorch), Explosible::MaxScorchMarks) << "enough to fill the ring";

    // The real bomb's fire and smoke, which its explosion spawns from the pool.
    GameObject* bomb = GetWorld().Assets().LoadTemplate("templates/bosses/boss_bomb.json", error);
    ASSERT_NE(bomb, nullptr) << error;
    Explosible::WarmPool(GetWorld(), *bomb, 4);
    EXPECT_EQ(_pool->AvailableCount(*bomb), 4);
    for (const char* fx : {"templates/fx/explosion_fire.json", "templates/fx/explosion_smoke.json"}) {
        const GameObject* particles = GetWorld().Assets().LoadTemplate(fx, error);
        ASSERT_NE(particles, nullptr) << error;
        EXPECT_EQ(_pool->AvailableCount(*particles), 4) << fx;
    }
    EXPECT_EQ(_pool->AvailableCount(*scorch), Explosible::MaxScorchMarks) << "the marks are shared with the charge's";
    EXPECT_EQ(_log.Count(LogLevel::Warning), 0);
}

// Not the pool's to take back: a plain copy (a placed, undone or loaded explosive), and a copy of
// a pooled copy (the tool gun's duplicate), which carries the pool's marker but no template.
TEST_F(PooledExplosives, ChargesNotFromAPoolAreDestroyedASecondAfterTheBlast) {
    GameObject* pooled = _pool->Spawn(*_original, {0, 2, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(pooled, nullptr);
    const struct {
        const char* what;
        GameObject* charge;
    } cases[] = {
        {"a plain copy", Instantiate(*_original, {3, 2, 0}, glm::quat(1, 0, 0, 0))},
        {"a copy of a pooled copy", Instantiate(*pooled, {-3, 2, 0}, glm::quat(1, 0, 0, 0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.charge, nullptr);
        c.charge->SetActive(true);
        const Ref<GameObject> kept = c.charge;
        const int before = Explosions();
        Throw(c.charge);
        RunFor(0.55f, Tick);
        EXPECT_EQ(Explosions(), before + 1);
        RunFor(Explosible::RemoveDelay + 0.05f, Tick);
        EXPECT_FALSE(kept) << "gone from the world";
        EXPECT_EQ(_pool->AvailableCount(*_original), 0) << "and never in the pool";
    }
    EXPECT_EQ(_log.Count(LogLevel::Warning), 0) << "no pool was asked to take back a stranger";
}

}  // namespace
}  // namespace Testing
