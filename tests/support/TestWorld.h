#pragma once
// A headless world for one test: fixed frame time, seeded random, log capture.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Core.h"

namespace Testing {

class TestWorld : public ::testing::Test {
protected:
    static constexpr float Dt = 1.0f / 60.0f;

    void SetUp() override { _world = std::make_unique<Engine::World>(Options()); }
    void TearDown() override { _world.reset(); }
    virtual Engine::WorldOptions Options() const { return {}; }

    Engine::World& GetWorld() const { return *_world; }
    void Step(int frames = 1, float dt = Dt) { _world->StepFrames(frames, dt); }
    void RunFor(float seconds, float dt = Dt) { _world->RunFor(seconds, dt); }

    Engine::LogCapture _log;
    std::unique_ptr<Engine::World> _world;
};

}  // namespace Testing
