// A wall between the player and the third-person camera pulls the camera in at once; it eases
// back out once the way is clear, never comes into the head, and looks past small loose props.
#include "engine/core/SceneLoader.h"
#include "engine/physics/Physics.h"
#include "game/camera/CameraOcclusion.h"
#include "game/player/CameraController.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

constexpr glm::vec3 Head{0, 1.6f, 0};
constexpr glm::vec3 Behind{0, 1.6f, -6};  // where the camera wants to be

class Occlusion : public Testing::TestWorld {
protected:
    // A wall across the line behind the head, its face towards the player at z = -`distance`.
    GameObject* Wall(float distance, const char* name = "Wall") {
        return Load({{"name", name},
                     {"static", true},
                     {"position", {0, 1.6f, -distance - 0.2f}},
                     {"components", Json::array({{{"type", "BoxCollider"}, {"_size", {8, 6, 0.4f}}}})}});
    }
    GameObject* Load(const Json& object) {
        const LoadResult r = SceneLoader::LoadLevelJson(GetWorld(), {{"objects", Json::array({object})}}, "occ.json");
        EXPECT_TRUE(r.ok) << r.error;
        GameObject* go = GetWorld().Find(object["name"].get<std::string>());
        Step();  // into the physics world
        return go;
    }
    float Resolve(float dt = Dt) { return glm::distance(_occlusion.Resolve(GetWorld(), Head, Behind, dt), Head); }

    CameraOcclusion _occlusion = [] {
        CameraOcclusion o;
        o.layers = LayerMask::Everything();
        return o;
    }();
};

}  // namespace

TEST_F(Occlusion, AWallPullsInAtOnceAndTheCameraEasesOutWhenItGoes) {
    EXPECT_FLOAT_EQ(Resolve(), 6.0f) << "nothing in the way";
    GameObject* wall = Wall(3.0f);
    EXPECT_NEAR(Resolve(), 3.0f - _occlusion.radius, 1e-3f) << "in at once, the sphere touching the wall";
    EXPECT_TRUE(_occlusion.Blocked());

    wall->SetActive(false);
    Step();
    const float first = Resolve();
    EXPECT_GT(first, 2.7f);
    EXPECT_LT(first, 4.0f) << "out gradually, not in one frame";
    for (int i = 0; i < 20; ++i) Resolve();  // a third of a second
    EXPECT_NEAR(Resolve(), 6.0f, 0.3f);
    for (int i = 0; i < 30; ++i) Resolve();
    EXPECT_FLOAT_EQ(Resolve(), 6.0f);
}

TEST_F(Occlusion, WhatCountsAsBlocking) {
    struct Case {
        const char* what;
        Json object;
        float distance;
    };
    const Case cases[] = {
        {"a wall right behind the head: no nearer than the minimum",
         {{"name", "Near"},
          {"static", true},
          {"position", {0, 1.6f, -0.35f}},
          {"components", Json::array({{{"type", "BoxCollider"}, {"_size", {8, 6, 0.2f}}}})}},
         0.5f},
        {"a ball rolling through: looked past",
         {{"name", "Ball"},
          {"position", {0, 1.6f, -3}},
          {"components", Json::array({{{"type", "Rigidbody"}, {"_useGravity", false}},
                                      {{"type", "SphereCollider"}, {"_radius", 0.25f}}})}},
         6.0f},
        {"a big moving body (the platform): blocks",
         {{"name", "Platform"},
          {"position", {0, 1.6f, -3.2f}},
          {"components", Json::array({{{"type", "Rigidbody"}, {"_isKinematic", true}},
                                      {{"type", "BoxCollider"}, {"_size", {4, 4, 0.4f}}}})}},
         2.7f},
        {"a wall the head leans on, beside the line: not between",
         {{"name", "Side"},
          {"static", true},
          {"position", {0.3f, 1.6f, 0}},
          {"components", Json::array({{{"type", "BoxCollider"}, {"_size", {0.2f, 6, 20}}}})}},
         6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();  // a fresh World per case
        _occlusion.Reset();
        Load(c.object);
        EXPECT_NEAR(Resolve(), c.distance, 1e-3f);
    }
}

// The orbit rig as the level sets it up: the wall between the player and the camera pulls the
// camera in to the player's side of it.
TEST_F(Occlusion, TheOrbitCameraStaysOnThePlayersSideOfAWall) {
    Wall(3.0f);
    GameObject* player = GetWorld().CreateObject("Player");
    auto* orbit = GetWorld().CreateObject("Cam")->AddComponent<CameraController>();
    orbit->lockCursor = false;
    orbit->target = player->GetTransform();
    orbit->offset = {0, 1.6f, 0};
    orbit->distance = orbit->maxDistance = 6;
    orbit->blockingLayers = LayerMask::Everything();
    orbit->SetAngles(0, 0);
    Step(3);
    const glm::vec3 cam = orbit->GetTransform()->Position();
    EXPECT_GT(cam.z, -3.0f + orbit->blockingRadius - 1e-3f) << "never on the far side of the wall";
    EXPECT_NEAR(cam.z, -2.7f, 0.05f);
}

// A landing beside a block: the player drops from its top to the ground next to it while the
// smoothed pivot still hangs inside the block. The pull-in must work from the player's head:
// swept from inside the block, nothing is hit and the camera ends up behind it.
TEST_F(Occlusion, ALandingBesideABlockNeverLeavesItBetweenTheCameraAndThePlayer) {
    Load({{"name", "Block"},
          {"static", true},
          {"position", {2.25f, 1.75f, 0}},
          {"components", Json::array({{{"type", "BoxCollider"}, {"_size", {2.5f, 3.5f, 4}}}})}});
    GameObject* player = GetWorld().CreateObject("Player");
    player->GetTransform()->SetPosition({2, 3.5f, 0});  // on top
    auto* orbit = GetWorld().CreateObject("Cam")->AddComponent<CameraController>();
    orbit->lockCursor = false;
    orbit->target = player->GetTransform();
    orbit->offset = {0, 1.6f, 0};
    orbit->distance = orbit->maxDistance = 6;
    orbit->blockingLayers = LayerMask::Everything();
    orbit->SetAngles(-90, 0);  // looking along -x: the camera wants to be out beyond the block
    Step(30);

    player->GetTransform()->SetPosition({0, 0, 0});  // landed beside it
    for (int frame = 1; frame <= 10; ++frame) {
        Step();
        const glm::vec3 head(0, 1.6f, 0);
        const glm::vec3 cam = orbit->GetTransform()->Position();
        EXPECT_FALSE(Physics(GetWorld()).Linecast(head, cam)) << "frame " << frame << ": the block hides the player";
    }
}
