// The weapons as a player sees them, drawn by the GL backend in a small range: the five guns
// side by side, a rifle's tracer, a shotgun's spread of holes on a wall and the laser beams.
// Each checks the pixels its effect is responsible for and writes out/render/hitscan-*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "game/weapons/AIAimGun.h"
#include "game/weapons/HitscanShotgun.h"
#include "game/weapons/HitscanWeapon.h"
#include "render/RenderFixture.h"

using namespace Engine;

namespace {

// Each test gets a fresh world with a camera, a light, a ground and a wall, then places weapons in
// it and aims the camera. Capturing steps the world once and reads the frame back, and checks
// project known world points through that same camera to find the pixels to sample. The camera
// must therefore stay where it was for the capture until the last sample is taken. Objects are
// held as raw pointers into the world and are valid only while it lives.
class WeaponRender : public ::testing::Test {
protected:
    static constexpr int Width = 640;
    static constexpr int Height = 400;

    void SetUp() override {
        _world = std::make_unique<World>(WorldOptions{});
        _render = _world->Get<RenderSystem>();
        ASSERT_NE(_render, nullptr);
        std::string error;
        if (!Testing::OpenTestWindow(*_render, Width, Height, error))
            GTEST_SKIP() << "no display for render tests: " << error;
        // With unit boxes, the ground's top is at y = -0.5 + 0.5 = 0, and the wall stands on it
        // from y = 0 to 3 with its near face at z = 8 - 0.25 = 7.75. The tests aim shots along +z
        // at that face, so moving the wall shifts their sample points.
        const Json range = {
            {"objects",
             Json::array(
                 {{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", Json::array({{{"type", "Camera"}}})}},
                  {{"name", "Sun"},
                   {"rotation", {48, -30, 0}},
                   {"components", Json::array({{{"type", "Light"}, {"intensity", 1.3}}})}},
                  {{"name", "Ground"},
                   {"static", true},
                   {"layer", "Ground"},
                   {"position", {0, -0.5, 0}},
                   {"scale", {40, 1, 40}},
                   {"components",
                    Json::array({{{"type", "MeshRenderer"},
                                  {"mesh", "box"},
                                  {"_materials", Json::array({{{"asset", "materials/level_grass.json"}}})}},
                                 {{"type", "BoxCollider"}}})}},
                  {{"name", "Wall"},
                   {"static", true},
                   {"position", {0, 1.5, 8}},
                   {"scale", {8, 3, 0.5}},
                   {"components",
                    Json::array({{{"type", "MeshRenderer"},
                                  {"mesh", "box"},
                                  {"_materials", Json::array({{{"asset", "materials/level_wall.json"}}})}},
                                 {{"type", "BoxCollider"}}})}}})}};
        ASSERT_TRUE(SceneLoader::LoadLevelJson(*_world, range, "weapon-range.json"));
        _world->Step(Dt);
        _camera = Camera::Main(*_world);
        ASSERT_NE(_camera, nullptr);
    }
    void TearDown() override {
        // Destroying the world leaves _render and _camera dangling, so nothing may use them after
        // this.
        _world.reset();
        Screen::SetSize(1280, 720);  // the headless default other suites expect
    }

    void Look(glm::vec3 from, glm::vec3 at) {
        _camera->GetTransform()->SetPosition(from);
        _camera->GetTransform()->LookAt(at);
    }
    // A template that fails to load is recorded as a failure and gives null. Angles are in
    // degrees, and with none given the gun points along +z, towards the wall.
    GameObject* Weapon(const char* path, glm::vec3 position, glm::vec3 euler = glm::vec3(0)) {
        GameObject* proto = _world->Assets().LoadTemplate(path);
        EXPECT_NE(proto, nullptr) << path;
        return proto ? Instantiate(*proto, position, Math::Euler(euler)) : nullptr;
    }
    // As the trigger does: inside a frame, so that frame draws the line effects whole.
    static void FireInTheNextFrame(HitscanWeapon* gun) {
        // The zero delay leaves the shot for the next Step, which is the one inside Capture, so
        // call this directly before capturing. The gun must still exist then, as the callback
        // holds only its pointer.
        gun->Invoke([gun] { gun->HitStart(); }, 0.0f);
    }
    Texture Capture() {
        // Capturing also advances the simulation by one frame, which is what runs a shot queued
        // just before.
        _world->Step(Dt);
        Texture shot(1, 1);
        EXPECT_TRUE(_render->CaptureFrame(shot));
        return shot;
    }
    static void Save(const Texture& t, const std::string& name) {
        std::string error;
        // The error is dropped on purpose of the checks: a picture that cannot be written does not
        // fail the test.
        t.SavePng("out/render/" + name + ".png", error);
    }
    struct Rgb {
        int r, g, b;
        int Sum() const { return r + g + b; }
    };
    static Rgb At(const Texture& t, glm::ivec2 p) {
        // Pixels are packed with red in the top byte and alpha in the lowest, which is ignored:
        // 0xC86432FF gives 200, 100, 50 and a Sum of 350.
        const uint32_t v = t.GetPixelRGBA(p.x, p.y);
        return {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF)};
    }
    glm::ivec2 ScreenOf(glm::vec3 world) const {
        const glm::vec3 s = _camera->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
    // The brightest pixel within `radius` of `p`.
    static Rgb Brightest(const Texture& t, glm::ivec2 p, int radius) {
        // Starting from black means a search area wholly outside the window returns black, which
        // fails the brightness checks.
        Rgb best{0, 0, 0};
        for (int y = p.y - radius; y <= p.y + radius; ++y)
            for (int x = p.x - radius; x <= p.x + radius; ++x)
                if (x >= 0 && y >= 0 && x < Width && y < Height && At(t, {x, y}).Sum() > best.Sum())
                    best = At(t, {x, y});
        return best;
    }

    static constexpr float Dt = 1.0f / 60.0f;
    std::unique_ptr<World> _world;
    RenderSystem* _render = nullptr;
    Camera* _camera = nullptr;
    LogCapture _log;
};

TEST_F(WeaponRender, TheFiveGunsLookLikeGunsOfTheirKind) {
    if (IsSkipped()) return;
    const char* paths[] = {"templates/weapons/pistol.json", "templates/weapons/rifle.json",
                           "templates/weapons/shotgun.json", "templates/weapons/laser_rifle.json",
                           "templates/weapons/boss_gun.json"};
    // Side on, muzzles to the right, one above the other.
    for (int i = 0; i < 5; ++i) Weapon(paths[i], {-0.35f, 1.9f - 0.22f * static_cast<float>(i), 0}, {0, 90, 0});
    // The guns sit at heights 1.9, 1.68, 1.46, 1.24 and 1.02, so aiming at 1.45 centres the
    // column.
    Look({0.05f, 1.45f, -1.35f}, {0.05f, 1.45f, 0});
    const Texture shot = Capture();
    Save(shot, "hitscan-guns");
    // Each gun's body sits dark against the lit wall and grass behind it.
    for (int i = 0; i < 5; ++i) {
        const glm::ivec2 body = ScreenOf({-0.3f, 1.9f - 0.22f * static_cast<float>(i) + 0.02f, 0});
        // Sum runs to 765, so the limit means an average below 100 per channel.
        EXPECT_LT(At(shot, body).Sum(), 300) << paths[i];
    }
}

TEST_F(WeaponRender, ARifleShotDrawsABrightTracerToTheWall) {
    if (IsSkipped()) return;
    GameObject* rifle = Weapon("templates/weapons/rifle.json", {0, 1.2f, 0});
    Look({1.6f, 1.9f, -1.8f}, {0, 1.2f, 4});
    _world->Step(Dt);
    FireInTheNextFrame(rifle->GetComponent<HitscanWeapon>());
    const Texture shot = Capture();
    Save(shot, "hitscan-tracer");
    // The sample point is about halfway to the wall on the line of fire. Radius 3 searches 7 by 7
    // pixels, so a thin tracer may be slightly off the projected point.
    const Rgb mid = Brightest(shot, ScreenOf({0, 1.2f, 4.0f}), 3);
    EXPECT_GT(mid.r, 200);
    EXPECT_GT(mid.g, 150);
}

TEST_F(WeaponRender, AShotgunBlastLeavesASpreadOfHolesOnTheWall) {
    if (IsSkipped()) return;
    GameObject* shotgun = Weapon("templates/weapons/shotgun.json", {0, 1.5f, 4});
    Look({0.9f, 1.7f, 5.2f}, {0, 1.5f, 7.75f});
    // The baseline must be taken before the first blast, from the same camera position as the
    // later picture, so that the two can be compared pixel by pixel.
    const Texture before = Capture();
    auto* gun = shotgun->GetComponent<HitscanShotgun>();
    int holes = 0;
    float darkest = 1e9f;
    std::vector<glm::vec3> points;
    // The listener writes into a local vector by reference, so the gun must not fire after this
    // test body ends.
    gun->OnHit.Add([&](const RaycastHit& hit) { points.push_back(hit.point); });
    for (int blast = 0; blast < 3; ++blast) {
        gun->HitStart();
        for (int i = 0; i < 60; ++i) _world->Step(Dt);  // past the pump and the sparks
    }
    // Hidden so that the gun itself is not drawn in the second picture.
    shotgun->SetActive(false);
    const Texture after = Capture();
    Save(after, "hitscan-shotgun-holes");
    // Three blasts of five hits each. A pellet that reports no hit would fail here.
    ASSERT_EQ(points.size(), 15u);
    for (const glm::vec3& p : points) {
        const glm::ivec2 s = ScreenOf(p);
        // Positive when the spot got darker: 420 before and 330 after is a drop of 90 and counts
        // as a hole, while a drop of exactly 60 does not.
        const int drop = At(before, s).Sum() - At(after, s).Sum();
        darkest = std::min(darkest, static_cast<float>(At(after, s).Sum()));
        holes += drop > 60 ? 1 : 0;
    }
    EXPECT_GE(holes, 12);  // a hole may land on another
    EXPECT_LT(darkest, 200.0f);
}

TEST_F(WeaponRender, TheLaserRifleAndTheBossGunDrawRedBeams) {
    if (IsSkipped()) return;
    GameObject* laserRifle = Weapon("templates/weapons/laser_rifle.json", {-0.6f, 1.2f, 0});
    GameObject* bossGun = Weapon("templates/weapons/boss_gun.json", {0.8f, 1.0f, 0}, {-4, -3, 0});
    Look({2.2f, 1.9f, -2.0f}, {0, 1.2f, 4});
    GameObject* target = _world->CreateObject("Target");
    _world->Step(Dt);
    auto* boss = bossGun->GetComponent<AIAimGun>();
    boss->SetTarget(target->GetTransform());
    for (int i = 0; i < 66; ++i) _world->Step(Dt);  // the boss gun's delay
    // Fired only once the boss gun's wait is over, so that both beams appear in the one captured
    // frame.
    FireInTheNextFrame(laserRifle->GetComponent<HitscanWeapon>());
    const Texture shot = Capture();
    Save(shot, "hitscan-laser");
    ASSERT_TRUE(boss->Laser()->GetGameObject()->ActiveSelf());
    // Both points lie about 4 units along a beam. The laser rifle is unrotated, so its point is
    // written out; the boss gun is tilted, so its point follows its forward direction from the aim
    // transform.
    for (glm::vec3 p : {glm::vec3(-0.6f, 1.23f, 4.0f), bossGun->GetComponent<AIAimGun>()->AimTransform()->Position() +
                                                           bossGun->GetTransform()->Forward() * 4.0f}) {
        const Rgb beam = Brightest(shot, ScreenOf(p), 3);
        EXPECT_GT(beam.r, 200);
        // The margin over green rejects white or yellow light: 255 against 240 fails, 255 against
        // 80 passes.
        EXPECT_GT(beam.r, beam.g + 40);
    }
}

}  // namespace
