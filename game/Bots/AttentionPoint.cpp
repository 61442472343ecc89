#include "game/Bots/AttentionPoint.h"

namespace Bots {
SANDBOX_DESCRIBE(AttentionPoint) {}
}  // namespace Bots
