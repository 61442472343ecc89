// What follows a shot: tracers, the laser line, marks on the level; and the weapon templates
// as shipped and as a designer might break them.
#include <string>
#include <vector>

#include "engine/fx/FeedbackPlayer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/DecalProjector.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/weapons/AIAimGun.h"
#include "game/weapons/DecalCast.h"
#include "game/weapons/HitscanWeapon.h"
#include "game/weapons/LaserProjectile.h"
#include "game/weapons/TracerProjectile.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// The fixture builds guns, walls and whole weapons from JSON through the scene loader, fires them
// and measures what the shot leaves behind. Most tests place a gun at the origin's height of 1
// aiming along +Z and a wall across its path, so expected positions follow from the wall's near
// face. A shot spreads from the weapon to its companion components, which draw lines or leave
// marks, and stepping the world then plays their animation. Where a test fires repeatedly, it lets
// more time than the shot delay pass between shots.
class WeaponEffects : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Step();
    }

    // The label becomes the start of the address in the loader's messages. A failed build is
    // reported here and still returns null, so callers must allow for that.
    GameObject* Build(const Json& j, const std::string& label = "test") {
        std::string error;
        GameObject* go = SceneLoader::BuildObject(GetWorld(), j, label, error);
        EXPECT_NE(go, nullptr) << error;
        return go;
    }

    // A pistol-like gun at (0, 1, 0) aiming along +Z with the given companions and children.
    HitscanWeapon* Gun(Json companions, Json children) {
        // The weapon comes first and its companions after it, on the same object, which is why
        // they can refer to it as ".". The delay of 0.05 s is the least a weapon accepts.
        Json components = Json::array({{{"type", "HitscanWeapon"},
                                        {"AimTransform", {{"ref", "Muzzle"}}},
                                        {"_layerMask", "Default"},
                                        {"_shotDelay", 0.05}}});
        for (const Json& c : companions) components.push_back(c);
        // The muzzle is always added, because the AimTransform reference above names it. It has no
        // position of its own, so rays leave from (0, 1, 0).
        children.push_back({{"name", "Muzzle"}});
        GameObject* go =
            Build({{"name", "Gun"}, {"position", {0, 1, 0}}, {"components", components}, {"children", children}});
        return go ? go->GetComponent<HitscanWeapon>() : nullptr;
    }

    // The box is 1 deep and centred on z, so its near face lies at z - 0.5: a wall at 8.5 stops a
    // ray at 8.
    GameObject* Wall(const char* name, float z, bool isStatic, float x = 0) {
        return Build({{"name", name},
                      {"static", isStatic},
                      {"position", {x, 1, z}},
                      {"components", Json::array({{{"type", "BoxCollider"}, {"_size", {2, 4, 1}}}})}});
    }

    int Decals() const { return static_cast<int>(GetWorld().FindObjectsOfType<DecalProjector>().size()); }
    // Counts the systems that are alive, not those that merely exist.
    int PlayingParticles() const {
        int n = 0;
        for (ParticleSystem* p : GetWorld().FindObjectsOfType<ParticleSystem>()) n += p->IsAlive() ? 1 : 0;
        return n;
    }
};

TEST_F(WeaponEffects, MarksAreLeftOnStaticObjectsOnly) {
    HitscanWeapon* gun = Gun(Json::array({{{"type", "DecalCast"},
                                           {"_decal", {{"template", "templates/fx/bullet_hole.json"}}},
                                           {"ImpactParticles", {{"template", "templates/fx/impact_sparks.json"}}},
                                           {"_weapon", {{"ref", "."}}}}}),
                             Json::array());
    Step();
    // The crate stands nearer than the later wall and is not static, so the first shot hits
    // something and must still leave no mark.
    GameObject* crate = Wall("Crate", 5, false);
    gun->HitStart();
    EXPECT_EQ(Decals(), 0);
    EXPECT_EQ(PlayingParticles(), 0);
    // Out of the way, so the next ray reaches the wall behind.
    crate->SetActive(false);
    Wall("Wall", 8, true);
    // Outlasts the shot delay of 0.05 s, so the next shot is not held back by the first.
    RunFor(0.1f);
    gun->HitStart();
    EXPECT_EQ(Decals(), 1);
    EXPECT_GT(PlayingParticles(), 0);
    const DecalProjector* decal = GetWorld().FindObjectOfType<DecalProjector>();
    // On the wall's face, looking into it.
    EXPECT_NEAR(decal->GetTransform()->Position().z, 7.5f, 1e-3f);
    // The gun shoots along +Z and the face looks back along -Z, so a forward of +1 points into the
    // wall.
    EXPECT_NEAR(decal->GetTransform()->Forward().z, 1.0f, 1e-3f);
}

TEST_F(WeaponEffects, MarksAreReusedOnceAWorldHoldsTheirLimit) {
    HitscanWeapon* gun = Gun(Json::array({{{"type", "DecalCast"},
                                           {"_decal", {{"template", "templates/fx/bullet_hole.json"}}},
                                           {"_weapon", {{"ref", "."}}}}}),
                             Json::array());
    Wall("Wall", 8, true);
    Step();
    // Ten shots past the limit, enough to show that the count stops there.
    for (int i = 0; i < DecalCast::MaxDecals + 10; ++i) {
        // Just over the shot delay, so that every pass is a shot of its own.
        RunFor(0.06f);
        gun->HitStart();
    }
    EXPECT_EQ(Decals(), DecalCast::MaxDecals);
}

TEST_F(WeaponEffects, ATracerShrinksTowardsItsEndOverFourFrames) {
    HitscanWeapon* gun =
        Gun(Json::array({{{"type", "TracerProjectile"},
                          {"_hitscanWeapon", {{"ref", "."}}},
                          {"_lines", Json::array({{{"ref", "Line"}}})}}}),
            Json::array({{{"name", "Line"}, {"components", Json::array({{{"type", "LineRenderer"}}})}}}));
    Wall("Wall", 8.5f, true);
    auto* line = gun->GetTransform()->Find("Line")->GetGameObject()->GetComponent<LineRenderer>();
    EXPECT_FALSE(line->Enabled());
    gun->HitStart();
    ASSERT_TRUE(line->Enabled());
    // At the shot the line spans the whole ray, from the muzzle to the wall's face at 8.
    // Afterwards only the tail, point 0, moves.
    EXPECT_EQ(line->GetPosition(0), glm::vec3(0, 1, 0));
    EXPECT_EQ(line->GetPosition(1), glm::vec3(0, 1, 8));
    // A ray of length 8 over four frames moves the tail by 2 a frame. In the fourth it reaches the
    // end, and the line is still on with no length left.
    const float tail[] = {2, 4, 6, 8};
    for (float z : tail) {
        Step();
        ASSERT_TRUE(line->Enabled());
        EXPECT_NEAR(line->GetPosition(0).z, z, 1e-4f);
    }
    // The line goes out one frame after the tail has arrived.
    Step();
    EXPECT_FALSE(line->Enabled());

    // A second ray while the only line is busy finds none; disabling puts a busy line out.
    gun->HitStart();
    RunFor(0.06f);
    gun->GetComponent<TracerProjectile>()->SetEnabled(false);
    EXPECT_FALSE(line->Enabled());
}

TEST_F(WeaponEffects, TheLaserTailHalvesForSixFramesWithTheTextureScalesAFrameBehind) {
    HitscanWeapon* gun = Gun(
        Json::array({{{"type", "LaserProjectile"},
                      {"_hitscanWeapon", {{"ref", "."}}},
                      {"_laser", {{"ref", "Beam"}}},
                      {"MainTextureLength", 2},
                      {"NoiseTextureLength", 0.5}}}),
        Json::array(
            {{{"name", "Beam"},
              {"components", Json::array({{{"type", "LineRenderer"},
                                           {"_materials", Json::array({{{"asset", "materials/laser.json"}}})}}})}}}));
    Wall("Wall", 16.5f, true);
    auto* laser = gun->GetComponent<LaserProjectile>();
    LineRenderer* line = laser->Line();
    gun->HitStart();
    ASSERT_TRUE(line->Enabled());
    // The face is at 16, so that is the whole ray. The texture scale starts at 1 because no length
    // has been written to the material before the first frame.
    float left = 16.0f, previous = 1.0f;
    for (int i = 0; i < LaserProjectile::AnimationFrames; ++i) {
        Step();
        left *= 0.5f;
        // What is left halves each frame: 8, 4, 2, 1, 0.5, 0.25. The tail therefore stands at 8,
        // 12, 14 and so on up to 15.75, and never quite reaches the end.
        EXPECT_NEAR(line->GetPosition(0).z, 16.0f - left, 1e-3f);
        // The scale shows the length of the frame before: in the second frame 4 is left, but the
        // scale is still 16, from the 8 of the first.
        EXPECT_NEAR(line->GetMaterial()->GetTextureScale("_MainTex").x, previous, 1e-3f);
        // The remaining length times MainTextureLength, 8 * 2 = 16 in the first frame; the z part
        // uses NoiseTextureLength, 8 * 0.5 = 4.
        EXPECT_NEAR(laser->length.x, left * 2, 1e-3f);
        EXPECT_NEAR(laser->length.z, left * 0.5f, 1e-3f);
        previous = laser->length.x;
    }
    Step();
    EXPECT_FALSE(line->Enabled());
}

TEST_F(WeaponEffects, EveryShippedWeaponLoadsCleanAndShoots) {
    Wall("Wall", 6, true);
    const char* templates[] = {"templates/weapons/pistol.json", "templates/weapons/rifle.json",
                               "templates/weapons/shotgun.json", "templates/weapons/laser_rifle.json",
                               "templates/weapons/boss_gun.json"};
    // Runs parallel to the templates above: a new weapon needs an entry at the same place in both.
    const char* names[] = {"Pistol", "Rifle", "Shotgun", "LaserRifle", "BossGun"};
    for (size_t i = 0; i < std::size(templates); ++i) {
        // Cleared for each weapon, so a warning counts against the template that caused it.
        _log.Clear();
        // Taken before the template is loaded; after the weapon is destroyed, exactly this count
        // has to come back.
        const size_t feedbacksBefore = GetWorld().FindObjectsOfType<FeedbackPlayer>(true).size();
        GameObject* proto = GetWorld().Assets().LoadTemplate(templates[i]);
        ASSERT_NE(proto, nullptr) << templates[i];
        GameObject* go = Instantiate(*proto, glm::vec3(0, 1, 0), glm::quat(1, 0, 0, 0));
        auto* weapon = go->GetComponent<AbstractHitscan>();
        ASSERT_NE(weapon, nullptr) << templates[i];
        EXPECT_EQ(weapon->InventoryName(), names[i]);
        // A weapon with no muzzle aims from its own transform, so the two being equal would mean
        // the template lacks one.
        EXPECT_NE(weapon->AimTransform(), weapon->GetTransform()) << templates[i];
        EXPECT_NE(weapon->GetAimPoser(), nullptr) << templates[i];
        // Weapons whose source is the player must not be able to hit the player's layer; for other
        // sources that layer is allowed.
        EXPECT_FALSE(weapon->HitLayers().Contains(Layer::Player) && weapon->Source() == DamageSource::Player);
        int rays = 0;
        // Marks from the weapons before stay on the wall, so only the increase counts.
        const int marksBefore = Decals();
        // Added before the first step, so no ray can go uncounted.
        weapon->OnProjectileCasted.Add([&](glm::vec3, glm::vec3) { ++rays; });
        Step();
        // This kind is not triggered by the test: it gets a target and 1.2 s in which to fire by
        // itself. The others shoot on HitStart.
        if (auto* boss = dynamic_cast<AIAimGun*>(weapon)) {
            boss->SetTarget(GetWorld().CreateObject("Target")->GetTransform());
            RunFor(1.2f);
        } else {
            weapon->HitStart();
            RunFor(0.5f);
        }
        EXPECT_GE(rays, 1) << templates[i];
        EXPECT_GT(Decals(), marksBefore) << templates[i];  // each left its mark on the wall
        EXPECT_EQ(_log.Count(LogLevel::Warning) + _log.Count(LogLevel::Error), 0) << templates[i];
        for (const LogLine& l : _log.Lines())
            if (l.level >= LogLevel::Warning) ADD_FAILURE() << templates[i] << ": " << l.text;
        // The feedbacks that left the weapon at its first frame go with it.
        ASSERT_NE(weapon->ShootFeedback(), nullptr) << templates[i];
        // The feedback no longer hangs under the weapon, so destroying the weapon's hierarchy
        // would not take it along. The count after the destruction checks that it goes all the
        // same.
        EXPECT_EQ(weapon->ShootFeedback()->GetTransform()->Parent(), nullptr) << templates[i];
        EXPECT_GT(GetWorld().FindObjectsOfType<FeedbackPlayer>(true).size(), feedbacksBefore);
        Destroy(go);
        // The destruction needs a step to be carried out before the objects are counted.
        Step();
        EXPECT_EQ(GetWorld().FindObjectsOfType<FeedbackPlayer>(true).size(), feedbacksBefore) << templates[i];
    }
}

TEST_F(WeaponEffects, ABrokenWeaponTemplateSaysWhatIsWrongAndStillShoots) {
    // Each component lacks something: the weapon its muzzle, its feedback and a valid delay, the
    // decal caster its templates, the tracer its lines.
    const Json broken = {
        {"name", "Broken"},
        {"components", Json::array({{{"type", "HitscanWeapon"}, {"_shotDelay", 0}, {"_layerMask", "Default"}},
                                    {{"type", "DecalCast"}, {"_weapon", {{"ref", "."}}}},
                                    {{"type", "TracerProjectile"}, {"_hitscanWeapon", {{"ref", "."}}}}})}};
    GameObject* go = Build(broken, "template weapons/broken.json");
    Step();
    // The address is made of the label given to Build and the object's name, so a designer can
    // find the field.
    const std::string where = "template weapons/broken.json: object Broken: ";
    for (const char* problem :
         {"field AimTransform: the weapon has no muzzle", "field _shotDelay must be at least 0.05 s, got 0; using 0.05",
          "field _onShootFeedback: no muzzle feedback", "field _decal: no decal template",
          "field ImpactParticles: no impact particles", "field _lines: no lines"})
        EXPECT_TRUE(_log.Contains(LogLevel::Warning, where + problem)) << problem;
    auto* gun = go->GetComponent<HitscanWeapon>();
    int shots = 0;
    gun->OnShoot.Add([&](glm::vec3 at, glm::quat) {
        ++shots;
        // With no muzzle the shot starts at the object's own position.
        EXPECT_EQ(at, go->GetTransform()->Position());
    });
    Wall("Wall", 5, true);
    gun->HitStart();
    EXPECT_EQ(shots, 1);

    // A template whose fields do not parse is refused whole, with the same kind of address.
    std::string error;
    // A copy, so the one wrong value is the only difference from a template that was just accepted
    // with warnings.
    Json typo = broken;
    typo["components"][0]["_damage"] = "ten";
    // Calls the loader directly, since Build would count the null expected here as a failure.
    EXPECT_EQ(SceneLoader::BuildObject(GetWorld(), typo, "template weapons/typo.json", error), nullptr);
    EXPECT_NE(error.find("template weapons/typo.json: object Broken: component HitscanWeapon: field _damage"),
              std::string::npos)
        << error;
}

}  // namespace
