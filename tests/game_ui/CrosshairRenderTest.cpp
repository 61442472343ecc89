// The crosshair and a kill marker as they reach a 1280 x 800 screen: big enough to see, and
// drawn where they should be.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "game/ui/HudCrosshair.h"
#include "game/weapons/AbstractWeapon.h"
#include "render/RenderFixture.h"

using namespace Engine;

namespace {

class CrosshairRender : public ::testing::Test {
protected:
    static constexpr int Width = 1280;
    static constexpr int Height = 800;

    void SetUp() override {
        _world = std::make_unique<World>(WorldOptions{});
        _render = _world->Get<RenderSystem>();
        ASSERT_NE(_render, nullptr);
        std::string error;
        if (!Testing::OpenTestWindow(*_render, Width, Height, error))
            GTEST_SKIP() << "no display for render tests: " << error;
    }
    void TearDown() override {
        _world.reset();
        Screen::SetSize(1280, 720);  // the headless default other suites expect
    }
    bool White(const Texture& t, int x, int y) const {
        const uint32_t v = t.GetPixelRGBA(x, y);
        return (v >> 24) > 200 && ((v >> 16) & 0xFF) > 200 && ((v >> 8) & 0xFF) > 200;
    }
    bool Red(const Texture& t, int x, int y) const {
        const uint32_t v = t.GetPixelRGBA(x, y);
        return (v >> 24) > 180 && ((v >> 16) & 0xFF) < 90 && ((v >> 8) & 0xFF) < 90;
    }

    std::unique_ptr<World> _world;
    RenderSystem* _render = nullptr;
    LogCapture _log;
};

}  // namespace

TEST_F(CrosshairRender, TheCrosshairAndAKillMarkerReadOnTheScreen) {
    std::string error;
    GameObject* hud =
        SceneLoader::BuildObject(*_world, Json::parse(R"({"template": "templates/ui/hud.json"})"), "hud", error);
    ASSERT_NE(hud, nullptr) << error;
    auto* crosshair = hud->GetComponentInChildren<HudCrosshair>();
    crosshair->Follow(_world->CreateObject("Pistol")->AddComponent<AbstractWeapon>());
    _world->StepFrames(2, 1.0f / 60.0f);
    crosshair->ShowHit(true);
    _world->Step(1.0f / 60.0f);
    Texture shot(1, 1);
    ASSERT_TRUE(_render->CaptureFrame(shot));
    std::string saveError;
    shot.SavePng("out/render/crosshair.png", saveError);

    const int cx = Width / 2, cy = Height / 2;
    // The upper tick: a white stroke a few pixels wide, clear of the centre dot.
    int length = 0, width = 0;
    for (int y = cy + 4; y < cy + 60; ++y) length += White(shot, cx, y);
    for (int x = cx - 10; x <= cx + 10; ++x) width += White(shot, x, cy + 16);
    EXPECT_GE(length, 12) << "tick length in pixels";
    EXPECT_GE(width, 3) << "tick width in pixels";
    EXPECT_TRUE(White(shot, cx, cy)) << "the dot";
    // The kill marker: red strokes on the diagonals, none on the axes.
    int red = 0;
    for (int d = 8; d < 50; ++d) red += Red(shot, cx + d, cy + d) + Red(shot, cx - d, cy - d);
    EXPECT_GE(red, 10);
    EXPECT_FALSE(Red(shot, cx, cy + 20));
}
