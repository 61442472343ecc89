#pragma once
// Game clocks, read through static accessors. Inside a fixed step, deltaTime() and time()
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
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float dt);
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static double realtimeSinceStartup();
    static int64_t frameCount();
    static bool inFixedTimeStep();

    static Clock& Current();
};

}  // namespace Engine
