#pragma once
// The wanted state of the mouse cursor. Game code sets it; the window backend applies it
// (relative mouse mode while locked), and headless runs simply ignore it.
namespace Engine {

enum class CursorLockMode { None, Locked };

class Cursor {
public:
    static CursorLockMode lockState() { return _lock; }
    static void SetLockState(CursorLockMode mode) { _lock = mode; }
    static bool visible() { return _visible; }
    static void SetVisible(bool value) { _visible = value; }

private:
    static inline CursorLockMode _lock = CursorLockMode::None;
    static inline bool _visible = true;
};

}  // namespace Engine
