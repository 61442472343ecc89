/*
 * Gives the marker its reflection description, which lists no fields.
 */
#include "game/rewards/UnlockWeaponInEditor.h"

#include "engine/core/Reflection.h"

SANDBOX_DESCRIBE(UnlockWeaponInEditor) {}
