/*
 * Stores the screen state in file-level variables shared by the whole process, with setters that
 * keep the size and DPI above zero and take no lock.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace Engine {

namespace {
int g_width = 1280;
int g_height = 720;
float g_dpi = 96.0f;
bool g_fullScreen = false;
float g_sleepTimeout = Screen::SystemSleep;
}  // namespace

int Screen::Width() { return g_width; }
int Screen::Height() { return g_height; }
float Screen::Dpi() { return g_dpi; }
bool Screen::FullScreen() { return g_fullScreen; }
void Screen::SetSize(int width, int height) {
    // A size of 0 by 0 is stored as 1 by 1, so dividing width by height stays defined.
    g_width = std::max(1, width);
    g_height = std::max(1, height);
}
void Screen::SetDpi(float dpi) { g_dpi = dpi > 0 ? dpi : 96.0f; }
void Screen::SetFullScreenFlag(bool value) { g_fullScreen = value; }
float Screen::SleepTimeout() { return g_sleepTimeout; }
void Screen::SetSleepTimeout(float seconds) { g_sleepTimeout = seconds; }

}  // namespace Engine
