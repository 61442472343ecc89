#include "game/Bots/BotBarrierChecker.h"

// Stand-in bodies; the volumes are written next.
namespace Bots {

SANDBOX_DESCRIBE(BotBarrierChecker) {}

void BotBarrierChecker::Activate() {}
void BotBarrierChecker::Deactivate() {}
void BotBarrierChecker::OnTriggerEnter(Engine::Collider&) {}
void BotBarrierChecker::OnTriggerExit(Engine::Collider&) {}
void BotBarrierChecker::RegisterContact() {}

}  // namespace Bots
