// The look point: which hit along the view ray it lands on, and how the locked aim target
// follows it or drifts ahead of the character when the camera looks far round.
#include "engine/core/SceneLoader.h"
#include "game/camera/CameraLookPoint.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// A thin wall across the view ray (+z from the origin), its near face at z = `nearFace`.
Json Wall(const char* name, float nearFace) {
    return {{"name", name},
            {"static", true},
            {"position", {0, 0, nearFace + 0.1f}},
            {"components", Json::array({{{"type", "BoxCollider"}, {"_size", {20, 20, 0.2f}}}})}};
}

class LookPoint : public Testing::TestWorld {
protected:
    // The look point at the origin looking along +z; the character at (0, 0, -4) turned `characterYaw`.
    void Load(Json walls, float characterYaw = 0.0f) {
        Json objects = std::move(walls);
        objects.push_back({{"name", "Character"}, {"position", {0, 0, -4}}, {"rotation", {0, characterYaw, 0}}});
        objects.push_back({{"name", "Locked"}, {"position", {0, 0, 0}}});
        objects.push_back({{"name", "Free"}});
        objects.push_back({{"name", "Look"},
                           {"components", Json::array({{{"type", "CameraLookPoint"},
                                                        {"_targetObject", {{"ref", "Locked"}}},
                                                        {"_targetObjectNoLock", {{"ref", "Free"}}},
                                                        {"_characterController", {{"ref", "Character"}}}}})}});
        const LoadResult r = SceneLoader::LoadLevelJson(GetWorld(), {{"objects", objects}}, "look-point-test.json");
        ASSERT_TRUE(r.ok) << r.error;
        Step();
    }
    glm::vec3 At(const char* name) { return GetWorld().Find(name)->GetTransform()->Position(); }
};

}  // namespace

TEST_F(LookPoint, LandsOnTheNearestHitThreeUnitsAwayOrFarAheadWithoutANormal) {
    struct Case {
        const char* what;
        std::vector<float> walls;
        float pointZ;
        glm::vec3 normal;
    };
    const Case cases[] = {
        {"walls at 2 and 10: the near one is passed over", {2, 10}, 10, {0, 0, -1}},
        {"walls at 4 and 10: the nearest one far enough", {10, 4}, 4, {0, 0, -1}},
        {"only a wall at 2: the one hit stands in", {2}, 2, {0, 0, -1}},
        {"nothing within 100", {101}, 120, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();  // a fresh World per case
        Json walls = Json::array();
        for (size_t i = 0; i < c.walls.size(); ++i) walls.push_back(Wall(i == 0 ? "WallA" : "WallB", c.walls[i]));
        Load(walls);
        const glm::vec3 point = CameraLookPoint::ViewPoint(GetWorld());
        EXPECT_NEAR(point.z, c.pointZ, 1e-3f);
        EXPECT_NEAR(glm::distance(CameraLookPoint::ViewPointNormal(GetWorld()), c.normal), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(At("Free"), point), 0.0f, 1e-4f) << "the free target is always on the point";
    }
}

// The character looks the other way from the camera: past 110 degrees the locked target
// leaves the look point and creeps, 1 % a frame, towards 200 units ahead of the character.
TEST_F(LookPoint, TheLockedTargetDriftsAheadOfTheCharacterPast110Degrees) {
    Load(Json::array({Wall("Wall", 10)}), 120.0f);
    const glm::vec3 ahead = glm::vec3(0, 0, -4) + Math::Euler(0, 120, 0) * Math::Forward * 200.0f;
    const glm::vec3 oneFrame = glm::mix(glm::vec3(0), ahead, 0.01f);
    EXPECT_NEAR(glm::distance(At("Locked"), oneFrame), 0.0f, 1e-3f);
    Step();
    EXPECT_NEAR(glm::distance(At("Locked"), glm::mix(oneFrame, ahead, 0.01f)), 0.0f, 1e-3f) << "again every frame";
    EXPECT_NEAR(At("Free").z, 10.0f, 1e-3f);

    SetUp();
    Load(Json::array({Wall("Wall", 10)}), 100.0f);
    EXPECT_NEAR(glm::distance(At("Locked"), CameraLookPoint::ViewPoint(GetWorld())), 0.0f, 1e-4f);
}
