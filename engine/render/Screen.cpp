#include "engine/render/Screen.h"

#include <algorithm>

namespace Engine {

namespace {
int gWidth = 1280;
int gHeight = 720;
float gDpi = 96.0f;
bool gFullScreen = false;
float gSleepTimeout = Screen::SystemSleep;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
float Screen::dpi() { return gDpi; }
bool Screen::fullScreen() { return gFullScreen; }
void Screen::SetSize(int width, int height) {
    gWidth = std::max(1, width);
    gHeight = std::max(1, height);
}
void Screen::SetDpi(float dpi) { gDpi = dpi > 0 ? dpi : 96.0f; }
void Screen::SetFullScreenFlag(bool value) { gFullScreen = value; }
float Screen::sleepTimeout() { return gSleepTimeout; }
void Screen::SetSleepTimeout(float seconds) { gSleepTimeout = seconds; }

}  // namespace Engine
