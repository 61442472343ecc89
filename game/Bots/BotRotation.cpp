#include "game/Bots/BotRotation.h"

namespace Bots {

SANDBOX_DESCRIBE(BotRotation) {}

void BotRotation::Rotate(const glm::vec3&) {}

}  // namespace Bots
