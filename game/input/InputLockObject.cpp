/*
 * Keeps a process-wide lock count and a pointer to the current blocker, whose object is switched
 * on and off as the count changes. Locking works without a blocker, because the count is kept
 * apart from it.
 */
#include "game/input/InputLockObject.h"

SANDBOX_DESCRIBE(InputLockObject) {}

namespace {
InputLockObject* g_instance = nullptr;
int g_lockCount = 0;
}  // namespace

InputLockObject* InputLockObject::Instance() { return g_instance; }
int InputLockObject::LockCount() { return g_lockCount; }

void InputLockObject::Show(bool shown) {
    if (g_instance && g_instance->GetGameObject()) g_instance->GetGameObject()->SetActive(shown);
}

void InputLockObject::OnCreate() {
    if (g_instance && g_instance != this) Engine::Destroy(g_instance->GetGameObject());
    g_instance = this;
    if (g_lockCount <= 0) Show(false);
}

void InputLockObject::OnDestroy() {
    // A replaced blocker may be destroyed after its successor has registered, and must not clear
    // the successor's pointer.
    if (g_instance == this) g_instance = nullptr;
}

void InputLockObject::Lock() {
    ++g_lockCount;
    Show(true);
}

void InputLockObject::Unlock() {
    --g_lockCount;
    if (g_lockCount == 0) Show(false);
}
