#pragma once
// Game clocks, read through static accessors. Inside a fixed step, deltaTime() and GetTime()
// answer the fixed-step values, as physics code expects.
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
};

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float GetTime();
    static float UnscaledTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float dt);
    static float FixedTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static double RealtimeSinceStartup();
    static int64_t FrameCount();
    static bool InFixedTimeStep();

    static Clock& Current();
};

}  // namespace Engine
