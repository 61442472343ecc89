#include "game/Bots/Barrier.h"

namespace Bots {
SANDBOX_DESCRIBE(Barrier) {}
}  // namespace Bots
