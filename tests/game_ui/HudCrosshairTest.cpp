// The crosshair and hit marker of the HUD template, following weapons the test holds up to it.
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UI.h"
#include "game/player/Health.h"
#include "game/ui/HudCrosshair.h"
#include "game/weapons/AbstractWeapon.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// Does with a ray what a hitscan weapon does: tells of the shot and the hit, then deals damage.
class TestGun : public AbstractWeapon {
public:
    void Fire(Collider& hit, int damage) {
        OnShoot.Invoke(GetTransform()->Position(), GetTransform()->Rotation());
        RaycastHit h;
        h.collider = &hit;
        h.point = hit.GetTransform()->Position();
        OnHit.Invoke(h);
        if (Health* health = hit.GetComponentInParent<Health>()) health->ApplyDamage(damage);
    }
};

class HudCrosshairTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        std::string error;
        _hud =
            SceneLoader::BuildObject(GetWorld(), Json::parse(R"({"template": "templates/ui/hud.json"})"), "hud", error);
        ASSERT_NE(_hud, nullptr) << error;
        _crosshair = _hud->GetComponentInChildren<HudCrosshair>();
        ASSERT_NE(_crosshair, nullptr);
        _target = MakeTarget("Dummy", 50);
        Step();
    }
    TestGun* MakeGun(const char* name) { return GetWorld().CreateObject(name)->AddComponent<TestGun>(); }
    Collider* MakeTarget(const char* name, int hp) {
        GameObject* go = GetWorld().CreateObject(name);
        go->SetActive(false);
        auto* h = go->AddComponent<Health>();
        LoadContext ctx("test");
        ReadFields(*h->GetType(), h, Json{{"HP", hp}}, ctx);
        go->SetActive(true);
        // The ray meets a limb below the body that carries the Health.
        GameObject* limb = GetWorld().CreateObject("Limb", go->GetTransform());
        return limb->AddComponent<BoxCollider>();
    }
    float TickDistance() const {
        return glm::length(_hud->GetTransform()
                               ->Find("Aim/Crosshair/Up")
                               ->GetGameObject()
                               ->GetComponent<RectTransform>()
                               ->AnchoredPosition());
    }

    GameObject* _hud = nullptr;
    HudCrosshair* _crosshair = nullptr;
    Collider* _target = nullptr;
};

}  // namespace

TEST_F(HudCrosshairTest, TheMarkerFollowsTheWeaponHeldNowAndLetsADestroyedOneGo) {
    EXPECT_FALSE(_crosshair->IsCrosshairShown()) << "no weapon, no crosshair";
    TestGun* pistol = MakeGun("Pistol");
    TestGun* rifle = MakeGun("Rifle");
    _crosshair->Follow(pistol);
    Step();
    EXPECT_TRUE(_crosshair->IsCrosshairShown());
    pistol->Fire(*_target, 5);
    EXPECT_GT(_crosshair->HitMarkerAlpha(), 0.9f);
    RunFor(1.0f);
    EXPECT_EQ(_crosshair->HitMarkerAlpha(), 0.0f) << "a flash, not a state";

    _crosshair->Follow(rifle);
    pistol->Fire(*_target, 5);
    Step();
    EXPECT_EQ(_crosshair->HitMarkerAlpha(), 0.0f) << "the weapon put away is no longer heard";
    rifle->Fire(*_target, 5);
    EXPECT_GT(_crosshair->HitMarkerAlpha(), 0.9f);

    // The followed weapon goes (a weapon change destroys the old instance): the crosshair lets
    // it go without reaching into it, and follows the next one as before.
    Destroy(rifle->GetGameObject());
    RunFor(1.0f);
    EXPECT_EQ(_crosshair->Followed(), nullptr);
    EXPECT_FALSE(_crosshair->IsCrosshairShown());
    _crosshair->Follow(pistol);
    pistol->Fire(*_target, 5);
    EXPECT_GT(_crosshair->HitMarkerAlpha(), 0.9f);
}

TEST_F(HudCrosshairTest, OnlyHitsOnAHealthShowAndAKillShowsTheRedMarker) {
    TestGun* gun = MakeGun("Gun");
    _crosshair->Follow(gun);
    GameObject* wall = GetWorld().CreateObject("Wall");
    gun->Fire(*wall->AddComponent<BoxCollider>(), 5);
    Step();
    EXPECT_EQ(_crosshair->HitMarkerAlpha(), 0.0f) << "a wall has no Health";

    gun->Fire(*_target, 30);  // 20 left
    Step();
    EXPECT_GT(_crosshair->HitMarkerAlpha(), 0.0f);
    EXPECT_FALSE(_crosshair->HitMarkerShowsKill());
    Image* stroke = _hud->GetTransform()->Find("Aim/HitMarker/UpRight/Line")->GetGameObject()->GetComponent<Image>();
    const Color plain = stroke->color;

    // The weapon reports the hit before it deals the damage: the kill is seen once the shot is over.
    gun->Fire(*_target, 30);
    Step();
    EXPECT_TRUE(_crosshair->HitMarkerShowsKill());
    EXPECT_GT(stroke->color.r, stroke->color.g + 0.5f) << "red";
    EXPECT_NE(stroke->color, plain);
    gun->Fire(*_target, 30);  // a corpse is still a hit, but it does not dim the kill still showing
    Step();
    EXPECT_TRUE(_crosshair->HitMarkerShowsKill());
}

TEST_F(HudCrosshairTest, FiringOpensTheCrosshairAndItClosesAgain) {
    TestGun* gun = MakeGun("Gun");
    _crosshair->Follow(gun);
    Step();
    const float rest = TickDistance();
    for (int i = 0; i < 3; ++i) {
        gun->OnShoot.Invoke({}, {});
        Step();
    }
    EXPECT_GT(TickDistance(), rest + 8.0f);
    RunFor(1.0f);
    EXPECT_NEAR(TickDistance(), rest, 1e-3f);
}
