// The mine layer and the grenade as their templates make them, on a small level: a player with a
// weapon controller and a throwing line, an inventory that counts mines and grenades, the ammo
// text, and a camera look point over the ground.
#include <string>

#include "engine/core/MathUtil.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraLookPoint.h"
#include "game/ui/AmmoDisplay.h"
#include "game/weapons/Explosible.h"
#include "game/weapons/Inventory.h"
#include "game/weapons/MineTrigger.h"
#include "game/weapons/Placeable.h"
#include "game/weapons/PlaceableCasterWeapon.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/ThrowableCaster.h"
#include "game/weapons/TrickShotLineCustom.h"
#include "game/weapons/WeaponController.h"
#include "physics/PhysicsFixture.h"
#include "weapons/ArmedCharacter.h"

using namespace Engine;

namespace Testing {
namespace {

// Builds the {"ref": path} object by which the level's components name other objects. Inside this
// namespace it hides Engine::Ref, so a reference to a live object has to be written with its full
// name.
Json Ref(const std::string& path) { return {{"ref", path}}; }

// An inventory entry for one throwable, consumable and not available by default, so a test has to
// add uses before there is a count to spend. It names the same caster template that Equip picks by
// weapon name; the two have to be kept in step.
Json Button(const char* name, const char* templatePath) {
    return {{"name", name},
            {"components", Json::array({{{"type", "SelectWeapon"},
                                         {"_weapon", {{"template", templatePath}}},
                                         {"_isDefaultAvailable", false},
                                         {"_isConsumable", true}}})}};
}

// Each test calls Load first: it builds the level and fills _controller and _ammo, which the other
// helpers use without a null check.
class Throwables : public PhysicsFixture {
protected:
    // `tracked`: the inventory counts mines and grenades (else they are there from the start).
    void Load(bool tracked = true) {
        // Untracked empties only the inventory's list; the two button objects are still built as
        // its children.
        const Json buttons = tracked ? Json::array({Ref("Inventory/Mine"), Ref("Inventory/Grenade")}) : Json::array();
        // References are paths from the top of the level, such as Character/Origin/Line, so an
        // object renamed here has to be renamed in each Ref and Find that names it.
        const Json level = {
            {"objects",
             Json::array({
                 {{"name", "Character"},
                  {"components", Json::array({{{"type", "UserControlThirdPerson"}},
                                              {{"type", "WeaponController"},
                                               {"_weaponHolder", Ref("Character/Holder")},
                                               {"ThrowingOrigin", Ref("Character/Origin")},
                                               {"ThrowingLine", Ref("Character/Origin/Line")}}})},
                  {"children", Json::array({{{"name", "Holder"}, {"position", {0, 1.2, 0.3}}},
                                            {{"name", "Origin"},
                                             {"position", {0.25, 1.45, 0.35}},
                                             {"children", Json::array({{{"name", "Line"},
                                                                        {"components",
                                                                         Json::array({{{"type", "TrajectoryPredictor"}},
                                                                                      {{"type", "LineRenderer"}},
                                                                                      {{"type", "TrickShotLineCustom"},
                                                                                       {"enabled", false}}})}}})}}})}},
                 {{"name", "Pistol"},
                  {"active", false},
                  {"components", Json::array({{{"type", "CountingWeapon"}, {"InventoryName", "Pistol"}}})}},
                 {{"name", "Inventory"},
                  {"components",
                   Json::array({{{"type", "Inventory"}, {"_weapons", buttons}, {"_defaultWeapon", Ref("Pistol")}}})},
                  {"children", Json::array({Button("Mine", "templates/weapons/mine_caster.json"),
                                            Button("Grenade", "templates/weapons/grenade_caster.json")})}},
                 {{"name", "Ammo"},
                  {"components", Json::array({{{"type", "AmmoDisplay"}, {"_textField", Ref("Ammo/Count")}}})},
                  {"children", Json::array({{{"name", "Count"}, {"components", Json::array({{{"type", "Text"}}})}}})}},
                 {{"name", "Look"}, {"components", Json::array({{{"type", "CameraLookPoint"}}})}},
             })}};
        LoadResult r = SceneLoader::LoadLevelJson(GetWorld(), level, "throwables-test.json");
        ASSERT_TRUE(r.ok) << r.error;
        _controller = _world->Find("Character")->GetComponent<WeaponController>();
        _ammo = _world->Find("Ammo")->GetComponent<AmmoDisplay>()->TextField();
        // From 6 units up and straight down, the view meets the ground at (0, 0, 8), clear of the
        // character, who stands at the origin.
        LookFrom({0, 6, 8}, {0, -1, 0});
        // The level's ground: one box 600 units across, which short rays tend to miss.
        GameObject* ground = Object("Ground", {0, -0.5f, 0}, Layers::NameToLayer("Ground"));
        // Centred at y = -0.5 and 1 unit high, the box has its top at y = 0, the height where a
        // placed mine is expected to lie.
        ground->GetTransform()->SetLocalScale({600, 1, 600});
        ground->AddComponent<BoxCollider>();
        Steps(1);
    }

    // A look rotation needs an up vector that is not parallel to the view. Straight down has |y| =
    // 1, above 0.9, so Forward serves as up; a shallow view such as (0, -0.1, 1) keeps the usual
    // Up.
    void LookFrom(const glm::vec3& position, const glm::vec3& direction) {
        Transform* look = _world->Find("Look")->GetTransform();
        look->SetPosition(position);
        look->SetRotation(Math::LookRotation(direction, std::abs(direction.y) > 0.9f ? Math::Forward : Math::Up));
    }

    // Adds uses to the inventory (a negative number skips this), then has the controller make a
    // weapon from the caster template. What comes back is the controller's own held weapon, not
    // the template's component. Uses are added to what is already counted, not set, so a test that
    // equips repeatedly has to clear the rest itself. Any name but "Mine" loads the grenade.
    AbstractWeapon* Equip(const char* name, int uses) {
        if (uses >= 0) Inventory::AddWeaponUsingS(GetWorld(), name, uses);
        std::string error;
        GameObject* proto = GetWorld().Assets().LoadTemplate(
            std::string("templates/weapons/") + (std::string(name) == "Mine" ? "mine" : "grenade") + "_caster.json",
            error);
        // ASSERT cannot be used in a function that returns a value, so a failed load is reported
        // here and null goes back for the caller to assert on.
        EXPECT_NE(proto, nullptr) << error;
        if (!proto) return nullptr;
        _controller->CreateAndChangeWeapon(proto->GetComponent<AbstractWeapon>());
        return _controller->Weapon();
    }

    std::string Held() const { return _controller->Weapon() ? _controller->Weapon()->InventoryName() : "none"; }
    bool AmmoShown() const { return _ammo->GetGameObject()->ActiveSelf(); }
    TrickShotLineCustom* Line() const { return _controller->ThrowingLine(); }

    // Counts the components of one type that are out in the world. Those whose root is the
    // character are left out, since a grenade still in the hand is a Projectile too and has not
    // been thrown.
    template <class T>
    int Live() const {
        int n = 0;
        for (T* c : _world->FindObjectsOfType<T>())
            if (c->GetGameObject()->GetTransform()->Root() != _controller->GetTransform()) ++n;
        return n;
    }

    WeaponController* _controller = nullptr;
    Text* _ammo = nullptr;
};

// Each case adds its uses, presses once and looks at the result before any step runs, which is
// what "at once" means here. With 3 uses one copy appears and "2" is shown; with 1 the copy
// appears and the pistol is back; with 0 nothing is made, yet the pistol still comes back.
TEST_F(Throwables, EachUseSpendsOneAndTheLastFallsBackAtOnce) {
    Load();
    struct Case {
        const char* weapon;
        int uses;  // -1: the inventory does not count it
        const char* heldAfter;
        const char* ammoAfter;  // "" when hidden
        int copies;
    };
    for (const Case& c : {Case{"Mine", 3, "Mine", "2", 1}, Case{"Mine", 1, "Pistol", "", 1},
                          Case{"Grenade", 3, "Grenade", "2", 1}, Case{"Grenade", 1, "Pistol", "", 1},
                          // A used-up weapon reached without a count check (a quick-bar slot).
                          Case{"Mine", 0, "Pistol", "", 0}, Case{"Grenade", 0, "Pistol", "", 0}}) {
        SCOPED_TRACE(std::string(c.weapon) + " with " + std::to_string(c.uses) + " uses");
        // Copies made by earlier cases may still be in the world, so the counts are compared with
        // these and not with zero.
        const int mines = Live<Placeable>(), grenades = Live<Projectile>();
        AbstractWeapon* weapon = Equip(c.weapon, c.uses);
        ASSERT_NE(weapon, nullptr);
        EXPECT_TRUE(AmmoShown());
        EXPECT_EQ(_ammo->text, std::to_string(std::max(0, c.uses)));
        weapon->HitStart();
        EXPECT_EQ(Held(), c.heldAfter);
        EXPECT_EQ(AmmoShown(), *c.ammoAfter != '\0');
        if (AmmoShown()) EXPECT_EQ(_ammo->text, c.ammoAfter);
        // The two differences are added up, so one check serves both weapons: a mine raises the
        // first, a grenade the second.
        EXPECT_EQ(Live<Placeable>() - mines + Live<Projectile>() - grenades, c.copies);
        EXPECT_EQ(Inventory::GetWeaponCountS(GetWorld(), c.weapon), std::max(0, c.uses - 1));
        Steps(1);
        // Spend what is left, so the next case starts from its own count.
        Inventory::AddWeaponUsingS(GetWorld(), c.weapon, -Inventory::GetWeaponCountS(GetWorld(), c.weapon));
        // Clearing the count does not by itself settle which weapon is held: after a case with 3
        // uses the throwable is still in the hand. Going back to the pistol gives the next case
        // the same start.
        Inventory::ResetDefaultWeaponS(GetWorld());
        Steps(1);
    }
}

// With an empty inventory list and -1 passed to Equip, no count is ever added, so the fallback has
// to come from the weapon being consumable.
TEST_F(Throwables, UntrackedConsumablesFallBackAfterTheirFirstUse) {
    Load(false);
    for (const char* weapon : {"Mine", "Grenade"}) {
        SCOPED_TRACE(weapon);
        AbstractWeapon* held = Equip(weapon, -1);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(_ammo->text, "1") << "an uncounted weapon counts as one use";
        held->HitStart();
        EXPECT_EQ(Held(), "Pistol");
        EXPECT_FALSE(AmmoShown());
        Steps(1);
    }
}

// The three uses go to three places in turn: the ground, a moving body and empty air. The order
// matters, as each new mine is found by leaving out the ones already known, and the last use also
// brings the pistol back.
TEST_F(Throwables, AMineLandsWhereThePlayerLooksAndOneInTheAirNeverArms) {
    Load();
    AbstractWeapon* layer = Equip("Mine", 3);
    auto* caster = dynamic_cast<PlaceableCasterWeapon*>(layer);
    ASSERT_NE(caster, nullptr);
    ASSERT_NE(caster->DemoObject(), nullptr);
    // Unlike a raw pointer, this reference tests false once its object is destroyed, so it can
    // still be asked at the end, when the layer is gone.
    const Engine::Ref<GameObject> preview = caster->DemoObject();
    Steps(1);
    EXPECT_TRUE(caster->DemoObject()->ActiveSelf()) << "the preview shows while the layer is held";
    EXPECT_EQ(caster->DemoObject()->GetTransform()->Parent(), nullptr) << "at the look point, not in the hand";
    // The camera is at z = 8 and looks straight down, so the preview has to be at z = 8 as well.
    EXPECT_NEAR(caster->DemoObject()->GetTransform()->Position().z, 8.0f, 1e-3f);

    // On the ground, at a spot where a ray from the item's own reach misses the ground box.
    LookFrom({3.35f, 6, 4.38f}, {0, -1, 0});
    // The look point has to catch up with the moved camera before the press, because the mine goes
    // where it points.
    Steps(1);
    caster->HitStart();
    // Placing is not part of the press: the mine looks for its surface in the steps that follow,
    // so isPlaced is read after them.
    Steps(2);
    Placeable* onGround = nullptr;
    for (Placeable* p : _world->FindObjectsOfType<Placeable>()) onGround = p;
    ASSERT_NE(onGround, nullptr);
    EXPECT_TRUE(onGround->isPlaced);
    EXPECT_TRUE(onGround->GetComponent<MineTrigger>()->IsArmed());
    EXPECT_EQ(onGround->GetTransform()->Parent()->GetGameObject()->Name(), "Ground");
    EXPECT_NEAR(onGround->GetTransform()->Position().y, 0.0f, 0.05f) << "rays meet a box this large a little off";

    // On a moving body (a walking bot's bump body): it sticks and rides along.
    LookFrom({0, 6, 8}, {0, -1, 0});
    Rigidbody* carrier = DynamicBox("Carrier", {0, 0.5f, 8}, {2, 1, 2}, 50);
    // Kinematic, so that it moves just as MovePosition says and neither falls nor is pushed by the
    // mine.
    carrier->SetIsKinematic(true);
    Steps(1);
    caster->HitStart();
    Steps(2);
    Placeable* onCarrier = nullptr;
    for (Placeable* p : _world->FindObjectsOfType<Placeable>())
        if (p != onGround) onCarrier = p;
    ASSERT_NE(onCarrier, nullptr);
    ASSERT_TRUE(onCarrier->isPlaced);
    EXPECT_EQ(onCarrier->GetTransform()->Parent()->GetGameObject(), carrier->GetGameObject());
    EXPECT_NEAR(onCarrier->GetTransform()->LocalScale().x, 2.5f, 1e-4f) << "placed copies are made larger";
    // 25 steps of 0.1 carry the body 2.5 units along x. The check for more than 2 afterwards
    // proves that the pair really moved, since two things standing still would agree as well.
    for (int i = 0; i < 25; ++i) {
        carrier->MovePosition(carrier->Position() + glm::vec3(0.1f, 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(onCarrier->GetTransform()->Position().x, carrier->Position().x, 1e-3f) << "it rides along";
    EXPECT_GT(onCarrier->GetTransform()->Position().x, 2.0f);

    // Nothing under the crosshair: the look point is far out in the air.
    LookFrom({0, 6, 8}, {0, 1, 0});
    Steps(1);
    // A zero normal is how the look point says that its ray met nothing. Without this the rest
    // could pass or fail for the wrong reason.
    ASSERT_EQ(CameraLookPoint::ViewPointNormal(GetWorld()), glm::vec3(0));
    const int before = Live<Placeable>();
    caster->HitStart();
    Placeable* inAir = nullptr;
    for (Placeable* p : _world->FindObjectsOfType<Placeable>())
        if (p != onCarrier && p != onGround) inAir = p;
    ASSERT_EQ(Live<Placeable>(), before + 1);
    ASSERT_NE(inAir, nullptr);
    // Two seconds give the mine many steps in which it could wrongly settle, where the ones above
    // needed just two.
    RunFor(2.0f, Tick);
    EXPECT_FALSE(inAir->isPlaced) << "it keeps looking for a surface";
    EXPECT_FALSE(inAir->GetComponent<MineTrigger>()->IsArmed());
    EXPECT_FALSE(inAir->GetCollider()->Enabled());
    EXPECT_EQ(Held(), "Pistol") << "the last use went on it all the same";
    Steps(1);
    EXPECT_FALSE(static_cast<bool>(preview)) << "the preview goes with the layer";
}

TEST_F(Throwables, AGrenadeFliesAlongTheArcTheLineShowsAndTheHandRefillsASecondLater) {
    Load();
    AbstractWeapon* held = Equip("Grenade", 3);
    auto* thrower = dynamic_cast<ThrowableCaster*>(held);
    ASSERT_NE(thrower, nullptr);
    EXPECT_TRUE(Line()->Enabled()) << "the arc shows while a grenade is held";
    // From a height of 2, falling 0.1 for each unit forward, the view line crosses the ground 20
    // units out.
    LookFrom({0, 2, 0}, {0, -0.1f, 1});
    Steps(1);
    const glm::vec3 origin = _controller->ThrowingOrigin()->Position();
    // The expected throw is worked out by the weapon's own function from the local velocity (0, 4,
    // 13), the hand's origin and the look point. Aiming turns that vector but keeps its length,
    // the square root of 185 or about 13.6, and its upward part outweighs the slightly downward
    // view.
    const glm::vec3 expected =
        ThrowableCaster::LaunchVelocity({0, 4, 13}, origin, CameraLookPoint::ViewPoint(GetWorld()));
    EXPECT_NEAR(glm::length(expected), glm::length(glm::vec3(0, 4, 13)), 1e-3f);
    EXPECT_GT(expected.y, 0.0f);
    // A cosine within 1e-4 of 1 allows the line to be off by less than one degree.
    EXPECT_NEAR(glm::dot(glm::normalize(Line()->GetTransform()->Forward()), glm::normalize(expected)), 1.0f, 1e-4f)
        << "the preview is launched as the throw will be";

    thrower->HitStart();  // no throw clip to wait for on this character: released at once
    EXPECT_FALSE(thrower->IsLoaded());
    EXPECT_FALSE(Line()->Enabled());
    Projectile* flying = nullptr;
    for (Projectile* p : _world->FindObjectsOfType<Projectile>())
        if (p->GetTransform()->Root() != _controller->GetTransform()) flying = p;
    ASSERT_NE(flying, nullptr);
    EXPECT_FALSE(flying->Body()->IsKinematic());
    EXPECT_TRUE(flying->GetCollider()->Enabled());
    EXPECT_TRUE(flying->GetExplosible()->FuseLit());
    // The distance between the two vectors checks direction and speed together. It is read before
    // any step runs, so gravity has not yet bent the flight.
    EXPECT_NEAR(glm::distance(flying->Body()->Velocity(), expected), 0.0f, 1e-3f);
    EXPECT_EQ(_ammo->text, "2");

    // A release while the hand is empty throws nothing; presses wait for the refill.
    thrower->ThrowEvent();
    thrower->HitStart();
    // Neither call may make a second grenade or spend a use: one is in flight, and the count stays
    // at the 2 left by the first throw.
    EXPECT_EQ(Live<Projectile>(), 1);
    EXPECT_EQ(Inventory::GetWeaponCountS(GetWorld(), "Grenade"), 2);
    RunFor(ThrowableCaster::ReloadDelay + 0.05f, Tick);
    EXPECT_TRUE(thrower->IsLoaded());
    EXPECT_TRUE(Line()->Enabled());

    // Changing weapon while a refill is pending: the line goes off and stays off.
    thrower->HitStart();
    // The second throw has just started a refill. Leaving the weapon now and then running past
    // ReloadDelay shows that the refill does not switch the line back on.
    Inventory::ResetDefaultWeaponS(GetWorld());
    EXPECT_FALSE(Line()->Enabled());
    EXPECT_FALSE(AmmoShown());
    RunFor(ThrowableCaster::ReloadDelay + 0.05f, Tick);
    EXPECT_FALSE(Line()->Enabled());
}

// On a character with a model and its animation player, the throw clip releases the grenade.
class ThrowSwing : public ArmedCharacter {};

// Times are measured against the release at 0.48 s. The second press comes at 0.3 s, so the first
// swing would have let go at 0.48 and the second does at 0.78.
TEST_F(ThrowSwing, TheClipReleasesOneGrenadePerSwingAndASecondPressRestartsIt) {
    Load();
    std::string error;
    GameObject* proto = GetWorld().Assets().LoadTemplate("templates/weapons/grenade_caster.json", error);
    ASSERT_NE(proto, nullptr) << error;
    _controller->CreateAndChangeWeapon(proto->GetComponent<AbstractWeapon>());
    auto* thrower = dynamic_cast<ThrowableCaster*>(_controller->Weapon());
    ASSERT_NE(thrower, nullptr);
    Step();
    // Leaves out the grenade in the hand by its root, as Live does in the fixture above.
    auto thrown = [&] {
        int n = 0;
        for (Projectile* p : _world->FindObjectsOfType<Projectile>())
            if (p->GetTransform()->Root() != _controller->GetTransform()) ++n;
        return n;
    };
    // The release comes 0.48 s into the swing.
    thrower->HitStart();
    RunFor(0.3f);
    EXPECT_EQ(thrown(), 0) << "still swinging";
    thrower->HitStart();  // the swing starts again
    // Now 0.6 s after the first press but only 0.3 s into the second swing. A count of 0 proves
    // that the first swing was dropped and did not run on beside the new one.
    RunFor(0.3f);
    EXPECT_EQ(thrown(), 0) << "the second swing has not reached its release";
    // 0.6 s into the second swing, past its release.
    RunFor(0.3f);
    EXPECT_EQ(thrown(), 1);
    EXPECT_FALSE(thrower->IsLoaded());
    RunFor(0.5f);
    EXPECT_EQ(thrown(), 1) << "one grenade per swing";
}

}  // namespace
}  // namespace Testing
