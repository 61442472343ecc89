#include "game/effects/UVScaler.h"

namespace Effects {

SANDBOX_DESCRIBE(UVScaler) {}

}  // namespace Effects
