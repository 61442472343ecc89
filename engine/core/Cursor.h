#pragma once
// The wanted state of the mouse cursor. Game code sets it; the window backend applies it
// (relative mouse mode while locked), and headless runs simply ignore it. UI that needs the
// pointer while it is up (a dialog, an ad) holds the cursor free: the lock the camera asks
// for every frame comes back once the last hold is released.
namespace Engine {

enum class CursorLockMode { None, Locked };

class Cursor {
public:
    static CursorLockMode LockState() { return g_lock; }
    static void SetLockState(CursorLockMode mode) { g_lock = mode; }
    static bool Visible() { return g_visible; }
    static void SetVisible(bool value) { g_visible = value; }
    static void HoldFree() { ++g_freeHolds; }
    static void ReleaseFree() {
        if (g_freeHolds > 0) --g_freeHolds;
    }
    static bool HeldFree() { return g_freeHolds > 0; }

private:
    static inline CursorLockMode g_lock = CursorLockMode::None;
    static inline bool g_visible = true;
    static inline int g_freeHolds = 0;
};

}  // namespace Engine
