#include "game/Bots/BotRagdoll.h"

#include "game/Bots/BotRagdollPart.h"

// Stand-in bodies; the ragdoll is written next.
namespace Bots {

SANDBOX_DESCRIBE(BotRagdoll) {}

void BotRagdoll::StartRagdoll() { _active = true; }
void BotRagdoll::DisableRagdoll() { _active = false; }
void BotRagdoll::OnCreate() { OnInitialized.Invoke(); }
void BotRagdoll::OnDestroy() {}

}  // namespace Bots
