#pragma once
// Size of the drawable area in pixels. The window keeps it current; headless runs keep the
// size they were given (1280 x 720 unless a test sets another), so UI scaling and camera
// projections behave the same with and without a window.
#include <glm/glm.hpp>

namespace Engine {

class Screen {
public:
    static int Width();
    static int Height();
    static glm::vec2 size() { return {static_cast<float>(Width()), static_cast<float>(Height())}; }
    static float Dpi();
    static bool FullScreen();
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetFullScreenFlag(bool value);
    // Seconds before the display may dim. SystemSleep (the default) leaves it to the device;
    // 0 (and NeverSleep) keeps the display awake while the game runs.
    static constexpr float SystemSleep = -2.0f;
    static constexpr float NeverSleep = -1.0f;
    static float SleepTimeout();
    static void SetSleepTimeout(float seconds);
};

}  // namespace Engine
