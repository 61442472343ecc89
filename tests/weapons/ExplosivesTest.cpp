// The game's explosives as their templates make them: a barrel shot dead, a mine that must land
// before anything can set it off, and what bad explosive content says.
#include <algorithm>
#include <string>

#include "engine/fx/ObjectPool.h"
#include "engine/render/DecalProjector.h"
#include "game/player/Health.h"
#include "game/weapons/Explosible.h"
#include "game/weapons/MineTrigger.h"
#include "game/weapons/Placeable.h"
#include "game/weapons/Projectile.h"
#include "physics/PhysicsFixture.h"

using namespace Engine;

namespace Testing {
namespace {

// Makes explosives from their templates or from inline JSON, sets them off by a kill, a contact or
// a direct fuse call, and steps the world until the outcome can be read. Results come from two
// places: the state of the objects, and the log, where each explosion leaves a line that
// Explosions counts. The usual order is ground first, then the explosive, then a step or two
// before it is used, so that its components have started and reported their content. Time is then
// run to just before and just after a fuse's end.
class Explosives : public PhysicsFixture {
protected:
    // The expectation here does not stop the test: a template that fails to load is recorded with
    // its error and gives null, so callers assert on the result before using it. The rotation is
    // the identity, since glm's quaternion takes w first.
    GameObject* Spawn(const std::string& path, const glm::vec3& position) {
        std::string error;
        GameObject* proto = GetWorld().Assets().LoadTemplate(path, error);
        EXPECT_NE(proto, nullptr) << error;
        return proto ? Instantiate(*proto, position, glm::quat(1, 0, 0, 0)) : nullptr;
    }

    // The count runs over the whole log of the test, so a later check of 1 also proves that
    // nothing went off since the earlier one.
    int Explosions() const {
        int n = 0;
        // rfind with start position 0 can match only at the beginning of the line, so it is a
        // prefix test. A line that merely mentions an explosion further along is not counted.
        for (const LogLine& line : _log.Lines()) n += line.text.rfind("Explosion in ", 0) == 0 ? 1 : 0;
        return n;
    }

    // Level ground as the sandbox has it: static, with a mesh that decals can be projected on.
    void MeshGround() {
        // The scale makes the ground one unit thick, and its centre at -0.5 puts the top surface
        // at y = 0, the height the spawn positions are measured from.
        const Json ground = {
            {"name", "Ground"},
            {"static", true},
            {"position", {0, -0.5, 0}},
            {"scale", {40, 1, 40}},
            {"components", Json::array({{{"type", "MeshRenderer"}, {"mesh", "box"}}, {{"type", "BoxCollider"}}})}};
        std::string error;
        // A fatal assertion in a helper leaves only the helper. The test goes on without ground
        // and would then fail on its scorch checks.
        ASSERT_NE(SceneLoader::BuildObject(GetWorld(), ground, "test", error), nullptr) << error;
    }

    // Loaded templates are in the world's object list too, under the same names as their copies,
    // so prototypes are skipped. Objects with a parent are skipped as well. Gives the first match,
    // or null.
    GameObject* FindRoot(const std::string& name) const {
        for (GameObject* go : _world->Objects())
            if (go->Name() == name && !go->IsPrototype() && !go->GetTransform()->Parent()) return go;
        return nullptr;
    }
};

TEST_F(Explosives, AShotBarrelExplodesOnceThrowsTheCrateAndScorchesTheGround) {
    MeshGround();
    GameObject* barrel = Spawn("templates/props/explosive_barrel.json", {0, 0.45f, 0});
    GameObject* crate = Spawn("templates/props/crate.json", {1.6f, 0.5f, 0});
    ASSERT_TRUE(barrel && crate);
    // These steps come before the warning count so that missing content would have been reported
    // by then.
    Steps(2);
    EXPECT_EQ(_log.Count(LogLevel::Warning), 0) << "the barrel's content is complete";
    auto* explosible = barrel->GetComponent<Explosible>();
    // The barrel is destroyed during this test. The Ref turns false when that happens, which a
    // plain pointer cannot show.
    const Ref<GameObject> barrelRef = barrel;

    // No step follows the kill before the fuse is checked, so the death has to light it within
    // this very call.
    barrel->GetComponent<Health>()->Kill();
    EXPECT_TRUE(explosible->FuseLit()) << "its death lit the fuse";
    explosible->ExplodeWithDelay();  // a second trigger while it burns (a mine's contact, say)
    EXPECT_EQ(Explosions(), 0) << "not before the fuse has burnt down";
    // The fuse length is read from the component, so the test follows the template if its delay is
    // changed. The extra 0.1 s covers rounding to whole ticks.
    RunFor(explosible->Delay() + 0.1f, Tick);

    EXPECT_EQ(Explosions(), 1);
    EXPECT_TRUE(_log.Contains("Explosion in (0.00, 0.45, 0.00)"));
    Rigidbody* crateBody = crate->GetComponent<Rigidbody>();
    // The crate stands at x = 1.6 and the barrel at x = 0, so away from the blast means a positive
    // x velocity.
    EXPECT_GT(crateBody->Velocity().x, 3.0f) << "thrown away from the barrel";
    GameObject* scorch = FindRoot("ScorchDecal");
    ASSERT_NE(scorch, nullptr);
    EXPECT_NEAR(glm::distance(scorch->GetTransform()->Position(), glm::vec3(0, 0.45f, 0)), 0.0f, 0.05f);
    EXPECT_FALSE(scorch->GetComponentInChildren<DecalProjector>()->ProjectedGeometry().empty())
        << "the scorch lies on the ground";
    // At this point the barrel is only hidden: its object still exists, which is why the plain
    // pointer may still be used here.
    EXPECT_FALSE(barrel->GetTransform()->Find("Visual")->GetGameObject()->ActiveSelf())
        << "the barrel is gone from view";

    // After this run the plain barrel pointer is dead; only barrelRef may be asked.
    RunFor(1.1f, Tick);
    EXPECT_FALSE(barrelRef) << "and from the world a second later";
    EXPECT_EQ(Explosions(), 1);
}

// Only the first barrel is killed. The second, 2 units away, has to be set off by the first one's
// blast and then burn its own fuse, all within the one second that is run.
TEST_F(Explosives, BarrelsSetEachOtherOff) {
    Ground();
    GameObject* first = Spawn("templates/props/explosive_barrel.json", {0, 0.45f, 0});
    Spawn("templates/props/explosive_barrel.json", {2.0f, 0.45f, 0});
    Steps(1);
    first->GetComponent<Health>()->Kill();
    RunFor(1.0f, Tick);
    EXPECT_EQ(Explosions(), 2);

    // Their fire and smoke outlive them, and go back to the pool once burnt out.
    RunFor(3.0f, Tick);
    std::string error;
    // The pool counts its objects by prototype, so the template is loaded again by the same path
    // to get the key. Two explosions used one fire each, hence two available at the end.
    const GameObject* fire = GetWorld().Assets().LoadTemplate("templates/fx/explosion_fire.json", error);
    ASSERT_NE(fire, nullptr) << error;
    EXPECT_EQ(GetWorld().Get<ObjectPool>()->AvailableCount(*fire), 2);
}

// Follows one mine through hovering, landing and detonation. Each stage checks the placed flag,
// the armed state and the trigger collider together, because they have to change together.
TEST_F(Explosives, AMineArmsOnlyOnceItHasLanded) {
    Ground();
    GameObject* mine = Spawn("templates/weapons/mine.json", {0, 5, 0});
    ASSERT_NE(mine, nullptr);
    auto* placeable = mine->GetComponent<Placeable>();
    auto* trigger = mine->GetComponent<MineTrigger>();
    placeable->Place();
    Steps(10);
    EXPECT_FALSE(placeable->isPlaced) << "nothing within reach below it";
    EXPECT_FALSE(trigger->IsArmed());
    EXPECT_FALSE(placeable->GetCollider()->Enabled());

    // A crate flying through the hovering mine's volume (above its downward look, which would
    // otherwise land it on the crate) does not set it off.
    Rigidbody* flying = DynamicBox("Crate", {-2, 5.5f, 0}, glm::vec3(0.5f), 15, Layers::NameToLayer("Prop"));
    // Without gravity the crate keeps its height of 5.5 and crosses x = 0, where the mine hovers,
    // instead of dropping below it.
    flying->SetUseGravity(false);
    flying->SetVelocity({5, 0, 0});
    Steps(40);
    // Proves that the crate really passed the mine; had it stopped short, the unlit fuse below
    // would mean nothing.
    EXPECT_GT(flying->Position().x, 2.0f);
    EXPECT_FALSE(mine->GetComponent<Explosible>()->FuseLit());

    // Brought down to the ground, it lands, sticks to it and arms.
    int placed = 0;
    // Added while the mine still hovers, so the count covers the landing itself. Two steps follow,
    // and the event must be raised in just one of them.
    placeable->OnPlaced.Add([&] { ++placed; });
    mine->GetTransform()->SetPosition({4, 0.2f, 0});
    Steps(2);
    // Fatal, because the parent read below exists only once the mine has stuck to something.
    ASSERT_TRUE(placeable->isPlaced);
    EXPECT_EQ(placed, 1);
    EXPECT_TRUE(_log.Contains("Placed!"));
    EXPECT_EQ(mine->GetTransform()->Parent()->GetGameObject()->Name(), "Ground");
    // The mine was let go at 0.2 and ends at 0, so landing moves it onto the surface rather than
    // leaving it where it was.
    EXPECT_NEAR(mine->GetTransform()->Position().y, 0.0f, 1e-3f);
    EXPECT_TRUE(trigger->IsArmed());
    EXPECT_TRUE(placeable->GetCollider()->Enabled());

    // Two crates walk in: one fuse, one explosion.
    DynamicBox("Crate", {4, 1.0f, 0}, glm::vec3(0.5f), 15, Layers::NameToLayer("Prop"));
    // Starts 0.8 higher than the first crate, so it comes down later, when the fuse may already be
    // burning.
    DynamicBox("Crate", {4.2f, 1.8f, 0}, glm::vec3(0.5f), 15, Layers::NameToLayer("Prop"));
    RunFor(1.0f, Tick);
    EXPECT_EQ(Explosions(), 1);
}

TEST_F(Explosives, AMineIgnoresWhatIsNotOnItsLayers) {
    Ground();
    GameObject* mine = Spawn("templates/weapons/mine.json", {0, 0.1f, 0});
    mine->GetComponent<Placeable>()->Place();
    Steps(2);
    // Armed first: otherwise the unlit fuse at the end could be due to a mine that never became
    // active, not to the rock's layer.
    ASSERT_TRUE(mine->GetComponent<MineTrigger>()->IsArmed());
    // Same size, mass and fall as a crate that would set the mine off; the layer is what differs.
    DynamicBox("Rock", {0, 1.0f, 0}, glm::vec3(0.5f), 15, Layers::NameToLayer("Ground"));
    RunFor(1.0f, Tick);
    EXPECT_FALSE(mine->GetComponent<Explosible>()->FuseLit());
}

TEST_F(Explosives, TheGrenadeWaitsForItsThrower) {
    GameObject* grenade = Spawn("templates/weapons/grenade.json", {0, 2, 0});
    ASSERT_NE(grenade, nullptr);
    auto* projectile = grenade->GetComponent<Projectile>();
    ASSERT_TRUE(projectile->Body() && projectile->GetCollider() && projectile->GetExplosible());
    EXPECT_TRUE(projectile->Body()->IsKinematic());
    EXPECT_FALSE(projectile->GetCollider()->Enabled());
    Steps(20);
    // An exact comparison is right here: a kinematic body is not moved by gravity, so its position
    // should not change by even a rounding error. There is no ground yet that could hold it up
    // instead.
    EXPECT_EQ(projectile->Body()->Position(), glm::vec3(0, 2, 0)) << "it stays in the hand until thrown";
    EXPECT_FALSE(projectile->GetExplosible()->FuseLit());

    // Thrown as a thrower does it: it flies, lands, and goes off when its fuse has burnt down.
    Ground();
    // Made dynamic before it gets its velocity, so that the throw and gravity act on it. The fuse
    // is lit last, and the two runs below are timed from there.
    projectile->Body()->SetIsKinematic(false);
    projectile->Body()->SetVelocity({4, 3, 0});
    projectile->GetCollider()->SetEnabled(true);
    projectile->GetExplosible()->ExplodeWithDelay();
    // The two runs bracket the fuse: 0.2 s before its end nothing has exploded, and 0.2 s after it
    // there is one explosion.
    RunFor(projectile->GetExplosible()->Delay() - 0.2f, Tick);
    EXPECT_EQ(Explosions(), 0);
    EXPECT_GT(projectile->Body()->Position().x, 2.0f);
    EXPECT_LT(projectile->Body()->Position().y, 0.5f) << "down on the ground by now";
    RunFor(0.4f, Tick);
    EXPECT_EQ(Explosions(), 1);
}

// Each charge explodes at its own x, 0, 1, 2 and so on, so the position of a mark tells how old it
// is.
TEST_F(Explosives, AWorldKeepsOnlyItsNewestScorchMarks) {
    const Json charge = {
        {"name", "Charge"},
        {"components", Json::array({{{"type", "Explosible"},
                                     {"_explosionPlayer", {{"ref", "Fx"}}},
                                     {"_decal", {{"template", "templates/fx/scorch_decal.json"}}}}})},
        {"children", Json::array({{{"name", "Fx"}, {"components", Json::array({{{"type", "FeedbackPlayer"}}})}}})}};
    std::string error;
    // Five charges more than the limit, so the marks at x = 0 to 4 have to go and 5 is the
    // smallest x left.
    for (int i = 0; i < Explosible::MaxScorchMarks + 5; ++i) {
        GameObject* go = SceneLoader::BuildObject(GetWorld(), charge, "test", error);
        ASSERT_NE(go, nullptr) << error;
        go->GetTransform()->SetPosition({static_cast<float>(i), 0, 0});
        go->GetComponent<Explosible>()->ExplodeWithDelay();
        // One step per charge keeps the explosions in the order of their positions.
        Steps(1);
    }
    Steps(1);
    int marks = 0;
    // Starts far above any charge's position; with no marks at all it would stay there and fail
    // the check.
    float oldestX = 1e9f;
    for (GameObject* go : _world->Objects())
        if (go->Name() == "ScorchDecal" && !go->IsPrototype()) {
            ++marks;
            oldestX = std::min(oldestX, go->GetTransform()->Position().x);
        }
    EXPECT_EQ(marks, Explosible::MaxScorchMarks);
    EXPECT_EQ(oldestX, 5.0f) << "the oldest went first";
}

TEST_F(Explosives, BadContentIsReportedAndTheExplosiveStillWorks) {
    const Json object = {
        {"name", "Dud"},
        {"components",
         Json::array({{{"type", "Health"}, {"HP", 10}},
                      {{"type", "Explosible"}, {"_health", {{"ref", ""}}}, {"_radius", 0}, {"_delay", -1}}})}};
    std::string error;
    // The label given here comes back as the start of each warning, which lets a content author
    // find the template, object, component and field.
    GameObject* dud = SceneLoader::BuildObject(GetWorld(), object, "template props/dud.json", error);
    ASSERT_NE(dud, nullptr) << error;
    Steps(1);
    // Two fields with values out of range and two left out altogether: each must be named in its
    // own message.
    for (const char* field :
         {"_radius must be", "_delay must be", "_explosionPlayer: no feedback", "_decal: no decal"}) {
        const std::string text =
            std::string("template props/dud.json: object Dud: component Explosible: field ") + field;
        EXPECT_TRUE(_log.Contains(text)) << text;
    }
    auto* explosible = dud->GetComponent<Explosible>();
    EXPECT_GT(explosible->Radius(), 0.0f);
    // The delay of -1 has become 0, so the two steps after the kill are enough for the explosion.
    EXPECT_EQ(explosible->Delay(), 0.0f);
    dud->GetComponent<Health>()->Kill();
    Steps(2);
    EXPECT_EQ(Explosions(), 1) << "silent and unmarked, but it still goes off";

    // A decal template that is no decal, and a mine without its trigger volume.
    const Json bad = {
        {"name", "BadMine"},
        {"components", Json::array({{{"type", "Explosible"}, {"_decal", {{"template", "templates/props/crate.json"}}}},
                                    {{"type", "MineTrigger"}}})}};
    ASSERT_NE(SceneLoader::BuildObject(GetWorld(), bad, "template weapons/badmine.json", error), nullptr) << error;
    Steps(1);
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "has no DecalProjector"));
    EXPECT_TRUE(
        _log.Contains(LogLevel::Warning,
                      "template weapons/badmine.json: object BadMine: component MineTrigger: field _colliderTrigger"));
}

}  // namespace
}  // namespace Testing
