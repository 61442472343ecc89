#pragma once
// The full-screen blocker that keeps touches off the controls while a window is open. Locks are
// counted for the whole process, so nested windows stack: the blocker shows while any lock is
// held and hides when the last one goes, and a blocker made while locks are held (a new level)
// shows at once. A newer blocker replaces an older one.
#include "engine/core/Core.h"

class InputLockObject : public Engine::Behaviour {
    SANDBOX_REFLECT(InputLockObject);

public:
    static InputLockObject* Instance();

    static void Lock();
    static void Unlock();
    static int LockCount();

    void OnCreate() override;
    void OnDestroy() override;

private:
    static void Show(bool shown);
};
