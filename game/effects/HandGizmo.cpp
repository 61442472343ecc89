/*
 * Describes HandGizmo to reflection with no fields and no methods.
 */
#include "game/effects/HandGizmo.h"

namespace Effects {

SANDBOX_DESCRIBE(HandGizmo) {}

}  // namespace Effects
