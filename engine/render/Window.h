#pragma once
// The desktop/phone window with its OpenGL ES 3.0 context. Only windowed runs make one;
// headless runs never load SDL video or GL.
#include <memory>
#include <string>

#include "engine/core/Event.h"

union SDL_Event;

namespace Engine {

struct WindowOptions {
    std::string title = "Ragdoll Sandbox";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool highDpi = true;
    bool resizable = true;
    bool hidden = false;  // off-screen tests and icon renders
    int msaaSamples = 0;
};

class Window {
public:
    // Null with `outError` when no display or no GLES 3.0 context can be had.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& outError);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains the event queue; every event goes to OnEvent (input listens there), resizes
    // update Screen. False once the user asked to close the window.
    bool PollEvents();
    void Swap();
    void MakeCurrent();

    int Width() const { return _width; }  // drawable pixels
    int Height() const { return _height; }
    float PixelScale() const { return _pixelScale; }  // drawable pixels per window point
    bool Fullscreen() const { return _fullscreen; }
    void SetFullscreen(bool value);
    void ToggleFullscreen() { SetFullscreen(!_fullscreen); }
    bool Vsync() const { return _vsync; }
    void SetVSync(bool value);
    void SetTitle(const std::string& title);
    // Resizes the window (in window points); the drawable size follows with the pixel scale.
    void SetSize(int width, int height);
    bool QuitRequested() const { return _quit; }
    const std::string& GlDescription() const { return _glDescription; }

    Event<const SDL_Event&> OnEvent;
    Event<int, int> OnResized;

private:
    Window() = default;
    void RefreshSize();

    void* _window = nullptr;   // SDL_Window
    void* _context = nullptr;  // SDL_GLContext
    int _width = 0;
    int _height = 0;
    float _pixelScale = 1.0f;
    bool _fullscreen = false;
    bool _vsync = true;
    bool _quit = false;
    std::string _glDescription;
};

}  // namespace Engine
