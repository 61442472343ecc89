/*
 * Each enable takes one hold on the free cursor and the matching disable gives it back.
 */
#include "game/ui/FreeCursorWhileShown.h"

#include "engine/core/Cursor.h"
#include "engine/core/Reflection.h"

SANDBOX_DESCRIBE(FreeCursorWhileShown) {}

void FreeCursorWhileShown::OnEnable() { Engine::Cursor::HoldFree(); }
void FreeCursorWhileShown::OnDisable() { Engine::Cursor::ReleaseFree(); }
