/*
 * Pairs one lock with one unlock through the component's enable and disable calls.
 */
#include "game/input/InputLock.h"

#include "game/input/InputLockObject.h"

SANDBOX_DESCRIBE(InputLock) {}

void InputLock::OnEnable() { InputLockObject::Lock(); }
void InputLock::OnDisable() { InputLockObject::Unlock(); }
