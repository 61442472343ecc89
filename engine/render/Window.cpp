/*
 * Opens an SDL window with an OpenGL ES 3.0 context and keeps its size, fullscreen and sync state
 * in step with SDL. Open builds everything in order and gives up with a message at the first
 * failure. Size changes from events, SetSize or SetFullscreen pass through RefreshSize, which
 * updates the cached size and Screen before OnResized fires. PollEvents is the per-frame entry
 * that pumps SDL, and Swap shows what was drawn.
 */
#include "engine/render/Window.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/Screen.h"

namespace Engine {

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& outError) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        outError = std::string("cannot open a display: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both calls.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    if (options.msaaSamples > 1) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, options.msaaSamples);
    }
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* sw = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
    if (!sw) {
        outError = std::string("cannot create a window: ") + SDL_GetError();
        return nullptr;
    }
    // Stored at once so that the destructor frees the window if a later step returns early.
    w->_window = sw;
    SDL_GLContext ctx = SDL_GL_CreateContext(sw);
    if (!ctx) {
        outError = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    w->_context = ctx;
    // The swap interval and the glGetString queries below act on the current context, so this has
    // to come first.
    SDL_GL_MakeCurrent(sw, ctx);
    w->_fullscreen = options.fullscreen;
    w->SetVSync(options.vsync);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    w->_glDescription = std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
    w->RefreshSize();
    return w;
}

Window::~Window() {
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    // SDL video stays up for the rest of the process once opened: quitting it unloads the GL
    // driver, which makes reopening a window (tests) slow and leaves the driver's own
    // allocations unattributable for leak checks.
}

void Window::RefreshSize() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    // Drawable pixels and window points differ on high-density displays: 2560 pixels across a
    // 1280-point window give a pixel scale of 2. A zero window width falls back to 1.
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(_window), &pw, &ph);
    SDL_GetWindowSize(static_cast<SDL_Window*>(_window), &ww, &wh);
    _width = std::max(1, pw);
    _height = std::max(1, ph);
    _pixelScale = ww > 0 ? static_cast<float>(pw) / ww : 1.0f;
    Screen::SetSize(_width, _height);
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(_window)), &ddpi, nullptr, nullptr) == 0 &&
        ddpi > 0)
        Screen::SetDpi(ddpi * _pixelScale);
    Screen::SetFullScreenFlag(_fullscreen);
}

bool Window::PollEvents() {
    // A sleep timeout of 0 keeps the display awake (set by the game during play).
    const bool keepAwake = Screen::SleepTimeout() == 0.0f || Screen::SleepTimeout() == Screen::NeverSleep;
    // Equality means a mismatch: keepAwake says what is wanted, the SDL call says whether the
    // screen saver is still enabled. SDL is told only when the two disagree, not on each poll.
    if (keepAwake == static_cast<bool>(SDL_IsScreenSaverEnabled())) {
        if (keepAwake) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) _quit = true;
        // SDL can send both events for one resize, so OnResized listeners must cope with a
        // repeated call for the same size.
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)) {
            RefreshSize();
            OnResized.Invoke(_width, _height);
        }
        // Raised after RefreshSize, so listeners that read the window or Screen during a resize
        // event already see the new size.
        OnEvent.Invoke(e);
    }
    // The quit flag is never cleared, so once a quit event arrives each later call returns false
    // too.
    return !_quit;
}

void Window::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window)); }

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), static_cast<SDL_GLContext>(_context));
}

void Window::SetFullscreen(bool value) {
    // On failure the old flag and size stay as they were, and no resize is announced.
    if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(_window), value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning("fullscreen switch failed: {}", SDL_GetError());
        return;
    }
    _fullscreen = value;
    RefreshSize();
    OnResized.Invoke(_width, _height);
}

void Window::SetVSync(bool value) {
    // Adaptive sync first where the driver has it; plain sync otherwise.
    if (value && SDL_GL_SetSwapInterval(-1) == 0) {
        _vsync = true;
        return;
    }
    // Records what the driver accepted, not what was asked: a refused request for sync leaves
    // `_vsync` false.
    _vsync = SDL_GL_SetSwapInterval(value ? 1 : 0) == 0 ? value : false;
}

void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(static_cast<SDL_Window*>(_window), std::max(1, width), std::max(1, height));
    RefreshSize();
    OnResized.Invoke(_width, _height);
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(static_cast<SDL_Window*>(_window), title.c_str());
}

}  // namespace Engine
