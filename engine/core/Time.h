#pragma once
// A World's game clock. Each World owns one; components read it through their object
// (GetClock()), engine modules through the World they were created for, so two Worlds in one
// process never see each other's time. Inside a fixed step, DeltaTime() and GetTime() answer
// the fixed-step values, as physics code expects.
#include <algorithm>
#include <cstdint>

namespace Engine {

struct Clock {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0.0;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int maxFixedStepsPerFrame = 8;
    double realtimeSinceStartup = 0.0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0.0;
    bool realClock = false;  // windowed runs read a real clock; headless runs advance by dt

    // The game's view of the clock: seconds as float, setters that keep values sane.
    float DeltaTime() const { return deltaTime; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime; }
    float GetTime() const { return static_cast<float>(time); }
    float UnscaledTime() const { return static_cast<float>(unscaledTime); }
    float FixedDeltaTime() const { return fixedDeltaTime; }
    void SetFixedDeltaTime(float dt) { fixedDeltaTime = std::max(0.0001f, dt); }
    float FixedTime() const { return static_cast<float>(fixedTime); }
    float TimeScale() const { return timeScale; }
    void SetTimeScale(float scale) { timeScale = std::max(0.0f, scale); }
    double RealtimeSinceStartup() const { return realtimeSinceStartup; }
    int64_t FrameCount() const { return frameCount; }
    bool InFixedTimeStep() const { return inFixedStep; }
};

}  // namespace Engine
