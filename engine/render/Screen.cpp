#include "engine/render/Screen.h"

#include <algorithm>

namespace Engine {

namespace {
int g_gWidth = 1280;
int g_gHeight = 720;
float g_gDpi = 96.0f;
bool g_gFullScreen = false;
float g_gSleepTimeout = Screen::SystemSleep;
}  // namespace

int Screen::Width() { return g_gWidth; }
int Screen::Height() { return g_gHeight; }
float Screen::Dpi() { return g_gDpi; }
bool Screen::FullScreen() { return g_gFullScreen; }
void Screen::SetSize(int width, int height) {
    g_gWidth = std::max(1, width);
    g_gHeight = std::max(1, height);
}
void Screen::SetDpi(float dpi) { g_gDpi = dpi > 0 ? dpi : 96.0f; }
void Screen::SetFullScreenFlag(bool value) { g_gFullScreen = value; }
float Screen::SleepTimeout() { return g_gSleepTimeout; }
void Screen::SetSleepTimeout(float seconds) { g_gSleepTimeout = seconds; }

}  // namespace Engine
