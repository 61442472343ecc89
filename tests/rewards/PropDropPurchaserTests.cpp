// The ball shower a rewarded ad pays for: where it lands, what it looks like, how much of it
// stays, and a reward with nothing to drop.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/rewards/PropDropPurchaser.h"
#include "game/ui/HudToast.h"
#include "rewards/RewardsTestSupport.h"

using namespace Engine;

namespace {

// Each test gets the headless rewards world plus the English texts, which the toast check depends
// on.
class PropDropTest : public Testing::RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        Localization::Read();
        Localization::SetCurrentLanguage("en");
    }
    // The world is torn down while the texts are still loaded, and only then is the localization
    // reset, so the next test starts without them.
    void TearDown() override {
        RewardsTest::TearDown();
        Localization::ResetForTests();
    }
    // A function that returns a value can't use a fatal assertion, so a failed build is recorded
    // with the loader's message and null goes back to the caller.
    GameObject* Build(const std::string& json) {
        std::string error;
        GameObject* go = SceneLoader::BuildObject(GetWorld(), Json::parse(json), "test", error);
        EXPECT_NE(go, nullptr) << error;
        return go;
    }
    // Every live copy of the ball template, by its name.
    std::vector<GameObject*> Balls() const {
        std::vector<GameObject*> out;
        // Inactive copies and empty slots are skipped. The result keeps the order of the world's
        // object list, and the colour check below relies on that being the order of the drop.
        for (GameObject* o : _world->Objects())
            if (o && o->Name() == "Ball" && o->ActiveInHierarchy()) out.push_back(o);
        return out;
    }
};

}  // namespace

TEST_F(PropDropTest, TheShowerFallsAheadOfTheCameraOntoWhatIsThereAndTheOldestGo) {
    // The camera looks along +Z from the origin; ten metres on, a block rises 3 m high.
    Build(R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, 0],
        "components": [{"type": "Camera"}]})");
    ASSERT_NE(Camera::Main(GetWorld()), nullptr);
    // The block is 3 m high and centred at 1.5, so its top is at y = 3. It spans z 6 to 14 and x
    // -4 to 4, which puts every point within 1 m of (0, 10) over its top.
    Build(
        R"({"name": "Block", "layer": "Ground", "position": [0, 1.5, 10], "components": [{"type": "BoxCollider", "_size": [8, 3, 8]}]})");
    GameObject* go = Build(R"({"name": "Gift", "children": [{"name": "Toast", "components": [{"type": "HudToast",
          "_text": {"ref": "Toast/Line"}}], "children": [{"name": "Line", "components": [{"type": "Text"}]}]}],
        "components": [{"type": "PropDropPurchaser", "_nameId": "reward_ball_shower",
          "_prefab": {"template": "templates/props/ball.json"},
          "_materials": [{"asset": "materials/level_ball_red.json"}, {"asset": "materials/level_ball_blue.json"}],
          "_count": 5, "_distance": 10, "_height": 6, "_spread": 1, "_maxDropped": 8, "_groundLayers": ["Ground"],
          "_toast": {"ref": "Toast"}, "_toastKey": "reward_granted"}]})");
    auto* gift = go->GetComponent<PropDropPurchaser>();
    EXPECT_EQ(gift->PurchaseNameId(), "reward_ball_shower");

    gift->Purchase(true);
    const std::vector<GameObject*> first = Balls();
    ASSERT_EQ(first.size(), 5u);
    for (size_t i = 0; i < first.size(); ++i) {
        const glm::vec3 p = first[i]->GetTransform()->Position();
        // The centre is the camera's position plus `_distance` along +Z, (0, 10) in x and z, and
        // `_spread` is a radius around it. The small margin only absorbs float rounding.
        EXPECT_LE(glm::length(glm::vec2(p.x, p.z - 10.0f)), 1.0f + 1e-4f) << i;
        EXPECT_GE(p.y, 3.0f + 6.0f - 1e-4f) << "above the block, not the floor under it";
        // The two materials take turns by drop index: balls 0, 2 and 4 are red, 1 and 3 are blue.
        const char* colour = i % 2 ? "level_ball_blue" : "level_ball_red";
        EXPECT_NE(first[i]->GetComponent<MeshRenderer>()->SharedMaterial()->AssetPath().find(colour),
                  std::string::npos);
    }
    EXPECT_EQ(go->GetComponentInChildren<HudToast>()->GetText(), "Here comes a ball shower!");

    // Raw pointers to removed balls would dangle, so the first five are held through Ref, which
    // tests false once its object is gone.
    const std::vector<Ref<GameObject>> kept(first.begin(), first.end());
    // Five more make 10 against a cap of 8, so two must go. The frame step lets the removals
    // finish before the balls are counted.
    gift->Purchase(true);
    Step();
    EXPECT_EQ(gift->DroppedCount(), 8);
    EXPECT_EQ(Balls().size(), 8u);
    EXPECT_TRUE(!kept[0] && !kept[1] && kept[2]) << "the two oldest made room";
}

TEST_F(PropDropTest, ARewardWithNothingToDropSaysSoAndDropsNothing) {
    GameObject* go =
        Build(R"({"name": "Gift", "components": [{"type": "PropDropPurchaser", "_nameId": "reward_ball_shower"}]})");
    // The gift has neither template nor toast, so this call has to get by without both: it logs an
    // error and leaves the count at zero.
    go->GetComponent<PropDropPurchaser>()->Purchase(true);
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "no template to drop"));
    EXPECT_EQ(go->GetComponent<PropDropPurchaser>()->DroppedCount(), 0);
}
