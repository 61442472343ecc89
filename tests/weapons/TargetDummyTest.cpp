// The shooting range's target dummy, from its template.
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UI.h"
#include "game/player/Health.h"
#include "game/weapons/TargetDummy.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {
class TargetDummyTest : public Testing::TestWorld {};
}  // namespace

TEST_F(TargetDummyTest, ItShowsTheDamageFallsWhenKilledAndStandsUpWithFullHealth) {
    std::string error;
    GameObject* go = SceneLoader::BuildObject(
        GetWorld(), Json::parse(R"({"template": "templates/props/target_dummy.json"})"), "dummy", error);
    ASSERT_NE(go, nullptr) << error;
    Step();
    auto* dummy = go->GetComponent<TargetDummy>();
    Health* health = dummy->GetHealth();
    ASSERT_NE(health, nullptr);
    Transform* body = go->GetTransform()->Find("Body");
    Renderer* torso = go->GetTransform()->Find("Body/Torso")->GetGameObject()->GetComponent<Renderer>();
    Image* bar = go->GetTransform()->Find("Display/Panel/Bar/Fill")->GetGameObject()->GetComponent<Image>();
    // The material list before the first hit, kept so that the flash shows as a difference from it
    // and the end of the flash as a return to it.
    const auto skin = torso->SharedMaterials();
    const glm::vec3 up = body->Up();

    health->ApplyDamage(30);
    EXPECT_NE(torso->SharedMaterials(), skin) << "the hit flashes";
    EXPECT_NEAR(bar->fillAmount, 0.7f, 1e-4f);
    // No time runs between the two hits, so the second adds to the number on show: 30 + 25 = 55.
    // The 1.5 s that follow are long enough for both the number and the flash to be gone.
    health->ApplyDamage(25);
    EXPECT_EQ(dummy->ShownDamage(), 55) << "hits close together read as one number";
    RunFor(1.5f);
    EXPECT_EQ(torso->SharedMaterials(), skin);
    EXPECT_EQ(dummy->ShownDamage(), 0);

    // One hit of 30 left the bar at 0.7, so full health is 100. After 55 of damage 45 are left,
    // and the kill shows just those.
    health->Kill();
    EXPECT_EQ(dummy->ShownDamage(), 45) << "what it had left, not the whole int range";
    RunFor(1.0f);
    EXPECT_EQ(dummy->GetPose(), TargetDummy::Pose::Down);
    // Both are unit vectors, so the dot product is the cosine of the tilt: below 0.3 means tipped
    // by more than about 72 degrees.
    EXPECT_LT(glm::dot(body->Up(), up), 0.3f) << "lying, not standing";
    EXPECT_EQ(bar->fillAmount, 0.0f);
    EXPECT_TRUE(health->IsDead());

    RunFor(4.0f);
    EXPECT_EQ(dummy->GetPose(), TargetDummy::Pose::Standing);
    EXPECT_FALSE(health->IsDead());
    EXPECT_EQ(health->HP(), health->TotalHP());
    EXPECT_EQ(bar->fillAmount, 1.0f);
    EXPECT_GT(glm::dot(body->Up(), up), 0.9999f);
    health->ApplyDamage(10);
    EXPECT_EQ(dummy->ShownDamage(), 10) << "and it counts again from full";
}
