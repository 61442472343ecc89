// The first playable level, loaded headless as the game loads it: what the player and the
// lead's player template rely on is there, every climb is walkable, the falls have the heights
// the landing rules need, and the loose props settle instead of exploding.
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "game/triggers/MovingPlatform.h"
#include "physics/PhysicsFixture.h"

using namespace Engine;

namespace Testing {
namespace {

// Each test loads the level anew, so props moved or settled by one do not affect another.
class SandboxLevel : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        // The base SetUp must come first, because the level is loaded into the world it creates.
        // If the load fails, the fatal assertion makes gtest skip the test body.
        const LoadResult loaded = SceneLoader::LoadLevel(GetWorld(), "levels/sandbox.json");
        ASSERT_TRUE(loaded.ok) << loaded.error;
        Steps(1);
    }

    // A missing object is recorded as a failure, but the null pointer is still returned, so a
    // caller that wants to go on has to check it.
    GameObject* Find(const std::string& path) {
        GameObject* go = _world->Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }

    // Height of the walkable surface below (x, z): level geometry only, props ignored.
    float SurfaceY(float x, float z) {
        RaycastHit hit;
        // The ray runs from y 30 down to y -30, so a surface above 30 would be missed. Where
        // nothing is hit the result is minus Infinity, which no height check can mistake for
        // ground.
        if (!Physics(GetWorld()).Raycast({x, 30, z}, {0, -1, 0}, hit, 60, LayerMask::GetMask({"Ground", "Default"})))
            return -Physics::Infinity;
        return hit.point.y;
    }

    // Speed after a free fall, the root of 2 * g * h. At a gravity of 9.81, a height of 16 gives
    // about 17.7, just above the 17 that the tower test takes as deadly.
    float LandingSpeed(float height) { return std::sqrt(2.0f * glm::length(Physics(GetWorld()).Gravity()) * height); }
};

TEST_F(SandboxLevel, LoadsCleanlyWithTheObjectsTheGameLooksFor) {
    // Counts what loading and the first step of SetUp logged; a single warning is enough to fail.
    EXPECT_EQ(_log.Count(LogLevel::Error), 0);
    EXPECT_EQ(_log.Count(LogLevel::Warning), 0);
    for (const char* path : {"Ground", "Tower", "Ledge", "MovingPlatform", "Props", "Lighting", "Sun"}) Find(path);

    GameObject* camera = Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->GetComponent<Camera>(), nullptr);
    EXPECT_NE(camera->GetComponent<AudioListener>(), nullptr);
    EXPECT_EQ(Camera::Main(GetWorld()), camera->GetComponent<Camera>());

    GameObject* music = Find("Audio/Music");  // the audio player's playlist channel
    ASSERT_NE(music, nullptr);
    auto* source = music->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_LE(source->Volume(), 0.4f) << "background music stays under the game's sounds";

    EXPECT_GT(Physics(GetWorld()).KillHeight(), -100.0f) << "set by the level";
    EXPECT_LT(Physics(GetWorld()).KillHeight(), -5.0f);

    const Bounds ground = Find("Ground")->GetComponent<BoxCollider>()->GetBounds();
    EXPECT_GE(ground.size().x, 200.0f);
    EXPECT_GE(ground.size().z, 200.0f);
    // The top of the ground is at height 0, which the walking lines and the props' height check
    // below rely on.
    EXPECT_NEAR(ground.Max().y, 0.0f, 1e-3f);
}

TEST_F(SandboxLevel, SpawnPointsStandOnOpenGroundOneAtTheOrigin) {
    GameObject* root = Find("SpawnPoints");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetTransform()->ChildCount(), 4);
    for (int i = 1; i <= 4; ++i) {
        const std::string name = "SpawnPoints/SpawnPoint" + std::to_string(i);
        GameObject* spawn = Find(name);
        // Find has already recorded the failure; skipping on still checks the other points.
        if (!spawn) continue;
        EXPECT_EQ(spawn->GetComponents<Component>().size(), 1u) << name << " is an empty marker";
        const glm::vec3 p = spawn->GetTransform()->Position();
        if (i == 1) {
            EXPECT_LT(glm::length(p), 1.0f) << "the player starts at the origin";
        }
        // Level geometry and props only: the player may already be standing there.
        const LayerMask level = LayerMask::GetMask({"Default", "Ground", "Prop"});
        RaycastHit hit;
        // The ray starts 50 above the point, so the first thing it meets is the ground only if
        // nothing lies overhead. A roof would be reported by its own name in the check below.
        ASSERT_TRUE(Physics(GetWorld()).Raycast(p + glm::vec3(0, 50, 0), {0, -1, 0}, hit, 60, level)) << name;
        EXPECT_EQ(hit.collider->GetGameObject()->Name(), "Ground") << name << " has something overhead";
        EXPECT_NEAR(hit.point.y, p.y, 0.05f) << name << " stands on the ground";
        std::vector<Collider*> found(8);
        // A sphere of radius 1 centred 1.2 above the point spans heights 0.2 to 2.2. It clears the
        // ground by 0.2, which would otherwise count as an obstacle itself.
        EXPECT_EQ(Physics(GetWorld()).OverlapSphereNonAlloc(p + glm::vec3(0, 1.2f, 0), 1.0f, found, level), 0)
            << name << " has room for the player";
    }
}

TEST_F(SandboxLevel, TheTowerKillsTheLedgeHurtsAndBothCanBeClimbedOnFoot) {
    const glm::vec3 tower = Find("Tower")->GetTransform()->Position();
    const glm::vec3 ledge = Find("Ledge")->GetTransform()->Position();
    const float towerTop = SurfaceY(tower.x, tower.z);
    const float ledgeTop = SurfaceY(ledge.x, ledge.z);
    EXPECT_GE(towerTop, 16.0f);
    EXPECT_GT(LandingSpeed(towerTop), 17.0f) << "a fall from the tower is deadly";
    EXPECT_GT(LandingSpeed(ledgeTop), 11.0f) << "a fall from the ledge is hard";
    // The extra 1.5 stands for the height of a jump off the ledge. At a gravity of 9.81, 17 is
    // reached from about 14.7, so the ledge has to stay below about 13.2.
    EXPECT_LT(LandingSpeed(ledgeTop + 1.5f), 17.0f) << "even after a jump, not deadly";

    // Walking lines over stairs, ledges and ramps: the ground under them never rises by more
    // than one step between two samples.
    struct Walk {
        const char* what;
        glm::vec2 from, to;  // (x, z)
        float startY, endY;
    };
    const glm::vec3 stairs = Find("LedgeStairs")->GetTransform()->Position();
    const glm::vec3 landing = Find("PlatformLanding")->GetTransform()->Position();
    const glm::vec3 deck = Find("RampDeck")->GetTransform()->Position();
    const Walk walks[] = {
        {"stairs to the ledge and on to the tower top", {stairs.x, stairs.z - 3}, {tower.x, tower.z}, 0, towerTop},
        {"stairs to the platform landing", {landing.x, landing.z - 12}, {landing.x, landing.z}, 0, 3},
        {"gentle ramp to the deck", {deck.x, deck.z - 20}, {deck.x, deck.z}, 0, 3},
        {"steep ramp to the deck", {deck.x, deck.z + 12}, {deck.x, deck.z}, 0, 3},
    };
    for (const Walk& w : walks) {
        // One sample about every 0.05 units: a line of 20 units gets some 400, close enough
        // together to meet each stair edge.
        const int samples = static_cast<int>(glm::distance(w.from, w.to) / 0.05f);
        float last = SurfaceY(w.from.x, w.from.y);
        EXPECT_NEAR(last, w.startY, 0.01f) << w.what;
        for (int i = 1; i <= samples; ++i) {
            // The y of these 2D points is the world's z. The last sample has a weight of 1 and so
            // lands on the end itself.
            const glm::vec2 p = glm::mix(w.from, w.to, static_cast<float>(i) / samples);
            const float y = SurfaceY(p.x, p.y);
            // Only rises are limited here. A hole in the path gives a huge negative height, and
            // the next sample that finds ground again is then far too great a rise.
            if (y - last > 0.3f) {
                ADD_FAILURE() << w.what << ": a rise of " << y - last << " at x " << p.x << ", z " << p.y;
                break;
            }
            last = y;
        }
        // After a break this still holds the height before the obstacle, so a blocked climb
        // usually fails here as well.
        EXPECT_NEAR(last, w.endY, 0.01f) << w.what;
    }
}

TEST_F(SandboxLevel, PropsSitOnThePropLayerAndComeToRest) {
    struct Start {
        Rigidbody* body;
        glm::vec3 position;
    };
    std::vector<Start> props;
    Transform* root = Find("Props")->GetTransform();
    for (int i = 0; i < root->ChildCount(); ++i) {
        GameObject* go = root->GetChild(i)->GetGameObject();
        auto* body = go->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr) << go->Name();
        EXPECT_EQ(go->Layer(), Layers::NameToLayer("Prop")) << go->Name();
        EXPECT_FALSE(body->IsKinematic()) << go->Name();
        EXPECT_GE(body->Mass(), 1.0f) << go->Name();
        EXPECT_LE(body->Mass(), 60.0f) << go->Name();
        // Taken after the step in SetUp, as the place to compare with once the props have had 6 s
        // to settle.
        props.push_back({body, body->Position()});
    }
    EXPECT_GE(props.size(), 20u);
    RunFor(6.0f, Tick);
    for (const Start& s : props) {
        const std::string& name = s.body->GetGameObject()->Name();
        // A body that was frozen could pass for one at rest in the speed checks below, so it is
        // ruled out first.
        EXPECT_FALSE(s.body->IsFrozenByGuard()) << name;
        EXPECT_LT(glm::length(s.body->Velocity()), 0.05f) << name << " still moving";
        EXPECT_LT(glm::length(s.body->AngularVelocity()), 0.1f) << name << " still turning";
        // Measured from the recorded start, so a prop that rolled away and then stopped fails
        // although its speeds are zero.
        EXPECT_LT(glm::distance(s.body->Position(), s.position), 0.25f) << name << " slid, toppled or fell";
        EXPECT_GT(s.body->Position().y, 0.2f) << name << " sank into the ground";
    }
}

TEST_F(SandboxLevel, TheMovingPlatformShuttlesBetweenTheDeckAndTheLanding) {
    auto* platform = Find("MovingPlatform")->GetComponent<MovingPlatform>();
    ASSERT_NE(platform, nullptr);
    auto* body = platform->GetComponent<Rigidbody>();
    ASSERT_TRUE(body && body->IsKinematic());
    // One height serves both ends, so the landing has to be exactly as high as the deck.
    const float deckTop = SurfaceY(Find("RampDeck")->GetTransform()->Position().x, platform->PointA().z);
    // The platform starts at A, so B is the first end it reaches.
    for (const glm::vec3& end : {platform->PointB(), platform->PointA()}) {
        // One budget of 1000 steps covers the pause and the leg together. A platform that never
        // arrives uses it up and then fails the position check instead of hanging the test.
        int steps = 0;
        while (platform->IsPaused() && steps < 1000) Steps(1), ++steps;
        while (!platform->IsPaused() && steps < 1000) Steps(1), ++steps;
        EXPECT_LT(glm::distance(body->Position(), end), 0.01f);
        // Level with the deck it docks at, and close enough to step across.
        const Bounds b = platform->GetComponent<BoxCollider>()->GetBounds();
        EXPECT_NEAR(b.Max().y, deckTop, 0.01f);
        // The dock lies on the low x side at A and on the high x side at B. The probe 0.3 beyond
        // the platform's edge must find a surface at deck height, so a wider gap fails.
        const float side = end == platform->PointA() ? b.Min().x - 0.3f : b.Max().x + 0.3f;
        EXPECT_NEAR(SurfaceY(side, end.z), deckTop, 0.01f) << "a gap to fall through at the dock";
    }
}

}  // namespace
}  // namespace Testing
