// The hitscan guns on a real physics world: rate limit, spread, ray length, damage, flinch and
// push, the shotgun's fragments and the boss gun's one shot per target.
#include <string>
#include <vector>

#include "engine/anim/Humanoid.h"
#include "engine/fx/LaserBeam.h"
#include "engine/ik/AimIK.h"
#include "engine/ik/HitReaction.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Health.h"
#include "game/weapons/AIAimGun.h"
#include "game/weapons/HitscanShotgun.h"
#include "game/weapons/HitscanWeapon.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// Fires hitscan guns at boxes in a physics world and compares what their events report with
// worked-out numbers. Gun builds a weapon and subscribes to its shot, ray and hit events, which
// fill the fixture's counter and vectors; Box builds what is shot at. A test then pulls the
// trigger with HitStart or HitHold, runs time on where a delay matters, and reads the records, the
// target's health or its body. The records add up over the guns of a test, so tests with several
// cases clear them and switch off the gun and target of the previous case.
struct Ray {
    glm::vec3 from, to;
};

class Hitscan : public Testing::TestWorld {
protected:
    // The base class goes first, because Step needs the world it sets up.
    void SetUp() override {
        TestWorld::SetUp();
        Step();  // game time past 0, as it always is once a level runs
    }

    // The label is what content messages name as their source. A failed build is recorded without
    // ending the test, since a fatal assertion cannot be used in a function that returns a value.
    GameObject* Build(const Json& j, const std::string& label = "test") {
        std::string error;
        GameObject* go = SceneLoader::BuildObject(GetWorld(), j, label, error);
        EXPECT_NE(go, nullptr) << error;
        return go;
    }

    // A gun at (0, 1, 0) aiming along +Z; `fields` go onto its weapon component, `children`
    // next to its muzzle.
    template <class W>
    W* Gun(const char* type, Json fields, Json children = Json::array()) {
        // The fields were passed by value, so adding to them here leaves the caller's JSON as it
        // was.
        fields["type"] = type;
        fields["AimTransform"] = {{"ref", "Muzzle"}};
        // Set only when missing, so a test can give its gun another mask.
        if (!fields.contains("_layerMask")) fields["_layerMask"] = "Default";
        // AimTransform refers to the muzzle by name, so this child has to be added before the
        // object is built.
        children.push_back({{"name", "Muzzle"}});
        GameObject* go = Build(
            {{"name", "Gun"}, {"position", {0, 1, 0}}, {"components", Json::array({fields})}, {"children", children}});
        auto* gun = go->GetComponent<W>();
        // The three listeners write into the fixture, not into the gun, so two guns in one test
        // share the same records.
        gun->OnShoot.Add([this](glm::vec3, glm::quat) { ++_shots; });
        gun->OnProjectileCasted.Add([this](glm::vec3 from, glm::vec3 to) { _rays.push_back({from, to}); });
        gun->OnHit.Add([this](const RaycastHit& hit) { _hits.push_back(hit.point); });
        return gun;
    }

    // A static box centred at `position`; `extra` adds components (a Health, a Rigidbody).
    GameObject* Box(const char* name, glm::vec3 position, glm::vec3 size, Json extra = Json::array()) {
        Json components = Json::array({{{"type", "BoxCollider"}, {"_size", {size.x, size.y, size.z}}}});
        // Without extras the box has a collider and no body, so it stays where it is; a Rigidbody
        // passed in makes it one that can be pushed.
        for (const Json& c : extra) components.push_back(c);
        return Build({{"name", name}, {"position", {position.x, position.y, position.z}}, {"components", components}});
    }

    int _shots = 0;
    std::vector<Ray> _rays;
    std::vector<glm::vec3> _hits;
};

// HitStart and HitHold share one delay: releasing and pulling again does not get round it, and
// HitEnd fires nothing.
TEST_F(Hitscan, FiresOncePerDelayHowEverOftenTheTriggerIsCalled) {
    auto* gun = Gun<HitscanWeapon>("HitscanWeapon", {{"_shotDelay", 0.3}});
    gun->HitStart();
    gun->HitHold();  // the same frame: the delay has not run
    EXPECT_EQ(_shots, 1);
    // 0.25 s is short of the 0.3 s delay, so the next call is refused. The refused call must not
    // restart the delay, or the one at 0.35 s would fail as well.
    RunFor(0.25f);
    gun->HitHold();
    EXPECT_EQ(_shots, 1);
    RunFor(0.1f);
    gun->HitHold();
    // Directly after a shot, so the delay has just begun again and the fresh pull adds nothing.
    gun->HitStart();
    EXPECT_EQ(_shots, 2);
    gun->HitEnd();
    EXPECT_EQ(_shots, 2);
}

TEST_F(Hitscan, RefusesAShotDelayThatWouldFireEveryStep) {
    for (double delay : {0.0, -1.0}) {
        // Clears the first case's warning, which would otherwise satisfy the check for the second.
        _log.Clear();
        auto* gun = Gun<HitscanWeapon>("HitscanWeapon", {{"_shotDelay", delay}});
        EXPECT_FLOAT_EQ(gun->ShotDelay(), HitscanWeapon::MinShotDelay);
        EXPECT_TRUE(_log.Contains(LogLevel::Warning, "field _shotDelay must be at least 0.05 s")) << delay;
    }
}

TEST_F(Hitscan, ZeroSpreadKeepsTheAimAndDrawsNothingWhileAnySpreadDrawsThreeAngles) {
    Box("Wall", {0, 1, 20}, {40, 40, 1});
    // The tiny middle value shows that the choice depends on the spread being exactly zero. At
    // 1e-4 degrees the ray moves by about 0.00003 at the wall, 19.5 units away, which a float
    // still shows.
    for (double spread : {0.0, 1e-4, 5.0}) {
        _rays.clear();
        auto* gun = Gun<HitscanWeapon>("HitscanWeapon", {{"_spread", spread}});
        // A copy of the generator taken before the shot. It is advanced by hand as the gun should
        // have done, and then both must give the same next number.
        Random expected = GetWorld().GetRandom();
        gun->HitStart();
        ASSERT_EQ(_rays.size(), 1u);
        if (spread == 0.0) {
            // Exact equality: with no spread the direction is not to be rotated at all, not even
            // by a zero angle with rounding.
            EXPECT_EQ(_rays[0].to.x, 0.0f);
            EXPECT_EQ(_rays[0].to.y, 1.0f);
        } else {
            // The values are thrown away; only the number of draws matters for the comparison
            // below.
            for (int i = 0; i < 3; ++i) expected.Range(-static_cast<float>(spread), static_cast<float>(spread));
            EXPECT_TRUE(_rays[0].to.x != 0.0f || _rays[0].to.y != 1.0f) << spread;
        }
        // The gun drew exactly as many numbers as the pattern says, no more.
        EXPECT_EQ(expected.NextUInt(), GetWorld().GetRandom().NextUInt()) << spread;
        gun->GetGameObject()->SetActive(false);
    }
}

// The walls are 1 unit thick and centred at the given distance, so a hit ends half a unit earlier:
// 150 gives 149.5. The face at 249.5 is beyond the range of 200, and that ray is reported as
// ending 100 units out.
TEST_F(Hitscan, RaysReach200UnitsAndAMissEndsAHundredUnitsAlongTheUnspreadAim) {
    struct Case {
        float wall;
        bool hit;
        float end;
    } cases[] = {{150, true, 149.5f}, {199, true, 198.5f}, {250, false, 100}};
    for (const Case& c : cases) {
        GameObject* wall = Box("Wall", {0, 1, c.wall}, {400, 400, 1});
        _rays.clear();
        _hits.clear();
        // The hits use no spread so that their distance is exact; the miss uses 10 degrees to show
        // that its reported end ignores the spread. The wall reaches 200 units to each side, far
        // more than the 44 or so that 10 degrees make at that distance, so the shot misses by
        // range and not by aim.
        auto* gun = Gun<HitscanWeapon>("HitscanWeapon", {{"_spread", c.hit ? 0.0 : 10.0}});
        gun->HitStart();
        ASSERT_EQ(_rays.size(), 1u);
        EXPECT_EQ(_hits.size(), c.hit ? 1u : 0u) << c.wall;
        if (c.hit) EXPECT_NEAR(_rays[0].to.z, c.end, 1e-3f);
        else EXPECT_EQ(_rays[0].to, glm::vec3(0, 1, 100));  // spread by up to 10 degrees, drawn straight
        gun->GetGameObject()->SetActive(false);
        wall->SetActive(false);
        // Lets the physics world take up the change; a nearer wall left in place would stop the
        // next case's ray.
        Step();
    }
}

// With 30 health and 20 damage the first shot leaves 10 and the second -10: health is not held at
// zero. The second shot reports a death in place of damage, and each time the source follows.
TEST_F(Hitscan, DamageComesBeforeItsSourceSoADeathIsAnnouncedFirst) {
    GameObject* target = Box("Target", {0, 1, 5}, {1, 2, 1}, {{{"type", "Health"}, {"HP", 30}}});
    auto* health = target->GetComponent<Health>();
    std::vector<std::string> order;
    health->OnDamaged.Add([&] { order.push_back("damaged"); });
    health->OnDeath.Add([&] { order.push_back("death"); });
    // The source is recorded as its number, which is why the gun's "Boss" reads as 2 in the
    // expected order.
    health->OnDamagedSource.Add([&](DamageSource s) { order.push_back("source " + std::to_string(int(s))); });
    auto* gun = Gun<HitscanWeapon>("HitscanWeapon", {{"_damage", 20}, {"_source", "Boss"}, {"_shotDelay", 0.1}});
    gun->HitStart();
    EXPECT_EQ(health->HP(), 10);
    // Longer than the 0.1 s delay, so that the second shot is not refused.
    RunFor(0.15f);
    gun->HitHold();
    EXPECT_EQ(health->HP(), -10);
    EXPECT_EQ(order, (std::vector<std::string>{"damaged", "source 2", "death", "source 2"}));
}

// The collider is on a child while Health and HitReaction are on its parent, so the gun has to
// look up the hierarchy from what it hit. The body is turned by 180 degrees to face the gun.
TEST_F(Hitscan, AShapeUnderAHealthDamagesItAndFlinchesWithAFifthOfThePush) {
    // A character: Health and the flinch on the body, the shot meets a shape named after a bone.
    GameObject* body = Build({{"name", "Body"},
                              {"position", {0, 0, 4}},
                              {"rotation", {0, 180, 0}},
                              {"components", Json::array({{{"type", "Health"}, {"HP", 100}}})}});
    Humanoid::Create(*body);
    auto* reaction = body->AddComponent<HitReaction>();
    GameObject* chest = GetWorld().CreateObject("Chest", body->GetTransform());
    // One unit up, which is the height of the muzzle, so the unspread ray meets the shape in the
    // middle.
    chest->GetTransform()->SetLocalPosition({0, 1, 0});
    chest->AddComponent<BoxCollider>()->SetSize({0.6f, 0.6f, 0.4f});
    auto* gun = Gun<HitscanWeapon>("HitscanWeapon", {{"_damage", 7}, {"_impulse", 10}});
    gun->HitStart();
    EXPECT_EQ(body->GetComponent<Health>()->HP(), 93);
    const glm::vec3 force = reaction->LatestForce();
    EXPECT_NEAR(force.z, 10 * AbstractHitscan::HitReactionShare, 1e-5f);
    // The z part is 2 and the whole length is 2 as well, so the force has no sideways part: it
    // points along the shot in world space, although the body is turned round.
    EXPECT_NEAR(glm::length(force), 2.0f, 1e-5f);
}

TEST_F(Hitscan, TheHitBodyIsPushedAtTheHitPoint) {
    // The same push through the centre and above it: only the second one spins the box.
    struct Case {
        float height;
        bool spins;
    } cases[] = {{1.0f, false}, {0.7f, true}};
    // The ray runs at y = 1. A box centred at 1.0 is hit in line with its centre; one centred at
    // 0.7 reaches up to 1.2 and is hit 0.3 above its centre, which gives the impulse a lever.
    for (const Case& c : cases) {
        GameObject* box =
            Box("Crate", {0, c.height, 5}, {1, 1, 1}, {{{"type", "Rigidbody"}, {"_mass", 2}, {"_useGravity", false}}});
        auto* gun = Gun<HitscanWeapon>("HitscanWeapon", {{"_impulse", 6}, {"_damage", 0}});
        gun->HitStart();
        auto* body = box->GetComponent<Rigidbody>();
        // 6 over 2 gives 3. No step lies between the shot and this reading, so the impulse has to
        // act at once.
        EXPECT_NEAR(body->Velocity().z, 3.0f, 1e-3f) << c.height;  // impulse over mass
        EXPECT_EQ(glm::length(body->AngularVelocity()) > 0.1f, c.spins) << c.height;
        box->SetActive(false);
        gun->GetGameObject()->SetActive(false);
        // The old box must be out of the physics world before the next one is put in almost the
        // same place.
        Step();
    }
}

// At 3 degrees a fragment strays about 0.13 units on its way to the target's face, 2.5 units off,
// and the target is 4 wide. So all five hit, and 5 times 6 takes the health from 100 to 70.
TEST_F(Hitscan, EveryShotgunFragmentHitsOnItsOwnAndNoFragmentsStillFireTheMuzzle) {
    GameObject* target = Box("Target", {0, 1, 3}, {4, 4, 1}, {{{"type", "Health"}, {"HP", 100}}});
    auto* shotgun = Gun<HitscanShotgun>("HitscanShotgun", {{"_damage", 6}, {"_spread", 3}, {"_fragments", 5}});
    shotgun->HitStart();
    EXPECT_EQ(_shots, 1);
    EXPECT_EQ(_rays.size(), 5u);
    EXPECT_EQ(target->GetComponent<Health>()->HP(), 70);

    // No fragments: the muzzle still flashes (here its feedback hides a marker) and OnShoot
    // is raised, but no ray leaves and no number is drawn.
    _shots = 0;
    _rays.clear();
    // A feedback that switches off another object leaves a trace that can be checked without any
    // rendering.
    const Json flash = {
        {"name", "Flash"},
        {"components",
         Json::array(
             {{{"type", "FeedbackPlayer"},
               {"_feedbacks",
                Json::array({{{"Type", "SetActive"}, {"Target", {{"ref", "Marker"}}}, {"Active", false}}})}}})}};
    auto* empty = Gun<HitscanShotgun>("HitscanShotgun", {{"_fragments", 0}, {"_onShootFeedback", {{"ref", "Flash"}}}},
                                      Json::array({flash, {{"name", "Marker"}}}));
    GameObject* marker = empty->GetTransform()->Find("Marker")->GetGameObject();
    // Copied before the shot, then compared with the world's generator by the next number each
    // gives: equal means that nothing was drawn.
    const Random before = GetWorld().GetRandom();
    empty->HitStart();
    EXPECT_EQ(_shots, 1);
    EXPECT_TRUE(_rays.empty());
    EXPECT_FALSE(marker->ActiveSelf());
    Random after = before;
    EXPECT_EQ(after.NextUInt(), GetWorld().GetRandom().NextUInt());
}

// This gun is given a target instead of a trigger pull: it raises its aim, fires once after the
// delay, lowers the aim and only then lets go of the target.
TEST_F(Hitscan, TheBossGunShootsOncePerTargetAndIgnoresNewTargetsWhileItHoldsOne) {
    const Json laser = {{"name", "Laser"},
                        {"active", false},
                        {"components", Json::array({{{"type", "LineRenderer"}}, {{"type", "LaserBeam"}}})}};
    const Json spine = {{"name", "Spine"}, {"components", Json::array({{{"type", "AimIK"}}})}};
    auto* gun =
        Gun<AIAimGun>("AIAimGun", {{"_shotDelay", 0.5}, {"_laser", {{"ref", "Laser"}}}, {"_aimIK", {{"ref", "Spine"}}}},
                      Json::array({laser, spine}));
    AimIK* aim = gun->GetAimIK();
    ASSERT_NE(aim, nullptr);
    // Starts the aim from zero, so that its rise can be measured from SetTarget on.
    aim->SetWeight(0.0f);
    GameObject* player = GetWorld().CreateObject("Player");
    GameObject* other = GetWorld().CreateObject("Other");
    Step();

    gun->SetTarget(player->GetTransform());
    // Halfway through the rise, so the weight should be near 0.5; the wide limits leave room for
    // the shape of the curve.
    RunFor(0.2f);
    EXPECT_GT(aim->Weight(), 0.3f);  // rising over 0.4 s
    EXPECT_LT(aim->Weight(), 0.9f);
    gun->SetTarget(other->GetTransform());
    // Null is ignored like a new target: the gun cannot be called off while it holds one.
    gun->SetTarget(nullptr);
    EXPECT_EQ(gun->Target(), player->GetTransform());
    // 0.45 s since SetTarget, just under the delay of 0.5 s; the next run takes it to 0.55 s.
    RunFor(0.25f);
    EXPECT_EQ(_shots, 0);
    RunFor(0.1f);  // past the delay since SetTarget: one unspread shot with the beam
    EXPECT_EQ(_shots, 1);
    EXPECT_TRUE(_log.Contains("AIAimGun shoot"));
    EXPECT_TRUE(gun->Laser()->GetGameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(aim->Weight(), 1.0f);

    RunFor(0.3f);  // the beam fades and the aim lowers; the target is still held until it is down
    EXPECT_TRUE(gun->Laser()->IsFading());
    EXPECT_EQ(gun->Target(), player->GetTransform());
    // Still refused, and not remembered either: the gun ends up without a target below, and no
    // second shot comes in the second after that.
    gun->SetTarget(other->GetTransform());
    RunFor(0.4f);
    EXPECT_FALSE(gun->HasTarget());
    EXPECT_FLOAT_EQ(aim->Weight(), 0.0f);
    RunFor(1.0f);
    EXPECT_FALSE(gun->Laser()->GetGameObject()->ActiveSelf());
    EXPECT_EQ(_shots, 1);

    // Accepted now that the gun is free. The delay counts from this call, so 0.6 s is enough for
    // one more shot.
    gun->SetTarget(other->GetTransform());  // the boss sets the next target
    RunFor(0.6f);
    EXPECT_EQ(_shots, 2);
    EXPECT_EQ(gun->Target(), other->GetTransform());
}

}  // namespace
