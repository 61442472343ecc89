#pragma once
// A world with a hidden window and the GL device, for tests that check pixels. Skips the
// test (with the reason) when no display can be opened; the project's test command runs
// the suite under a virtual display.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/render/Render.h"

namespace Testing {

// The hidden, fixed-size window that render tests draw into; false (with why) without a display.
inline bool OpenTestWindow(Engine::RenderSystem& render, int width, int height, std::string& error) {
    Engine::WindowOptions opts;
    opts.width = width;
    opts.height = height;
    opts.hidden = true;
    opts.vsync = false;
    opts.highDpi = false;
    return render.OpenWindow(opts, error);
}

class RenderFixture : public ::testing::Test {
public:
    Engine::World& GetWorld() const { return *_world; }

protected:
    static constexpr int Width = 320;
    static constexpr int Height = 240;

    void SetUp() override {
        _world = std::make_unique<Engine::World>(Engine::WorldOptions{});
        _render = _world->Get<Engine::RenderSystem>();
        ASSERT_NE(_render, nullptr);
        std::string error;
        if (!Testing::OpenTestWindow(*_render, Width, Height, error))
            GTEST_SKIP() << "no display for render tests: " << error;
    }
    void TearDown() override {
        _world.reset();
        Engine::Screen::SetSize(1280, 720);  // the headless default other suites expect
    }

    // Steps one frame and reads the presented picture back.
    Engine::Texture Capture(float dt = 1.0f / 60.0f) {
        _world->Step(dt);
        Engine::Texture shot(1, 1);
        EXPECT_TRUE(_render->CaptureFrame(shot));
        return shot;
    }
    static void Save(const Engine::Texture& t, const std::string& name) {
        std::string error;
        t.SavePng("out/render/" + name + ".png", error);
    }
    // 8-bit encoded channels of a pixel (x, y from the bottom-left).
    struct Rgba {
        int r, g, b, a;
    };
    static Rgba At(const Engine::Texture& t, int x, int y) {
        uint32_t v = t.GetPixelRGBA(x, y);
        return {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>(v & 0xFF)};
    }

    std::unique_ptr<Engine::World> _world;
    Engine::RenderSystem* _render = nullptr;
    Engine::LogCapture _log;
};

}  // namespace Testing
