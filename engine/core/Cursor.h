#pragma once
// The wanted state of the mouse cursor. Game code sets it; the window backend applies it
// (relative mouse mode while locked), and headless runs simply ignore it. UI that needs the
// pointer while it is up (a dialog, an ad) holds the cursor free: the lock the camera asks
// for every frame comes back once the last hold is released.
namespace Engine {

enum class CursorLockMode { None, Locked };

class Cursor {
public:
    static CursorLockMode lockState() { return _lock; }
    static void SetLockState(CursorLockMode mode) { _lock = mode; }
    static bool visible() { return _visible; }
    static void SetVisible(bool value) { _visible = value; }
    static void HoldFree() { ++_freeHolds; }
    static void ReleaseFree() {
        if (_freeHolds > 0) --_freeHolds;
    }
    static bool heldFree() { return _freeHolds > 0; }

private:
    static inline CursorLockMode _lock = CursorLockMode::None;
    static inline bool _visible = true;
    static inline int _freeHolds = 0;
};

}  // namespace Engine
