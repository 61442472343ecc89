#include "game/Bots/BotRagdollPart.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/Bots/BotRagdoll.h"

// Stand-in bodies; the ragdoll is written next.
namespace Bots {

SANDBOX_DESCRIBE(BotRagdollPart) {}

BotRagdoll* BotRagdollPart::Ragdoll() const { return _botRagdoll.Get(); }
Engine::Rigidbody* BotRagdollPart::Body() const { return _body.Get(); }
Engine::Collider* BotRagdollPart::Shape() const { return _shape.Get(); }

void BotRagdollPart::SetRagdoll(BotRagdoll* ragdoll) { _botRagdoll = ragdoll; }
void BotRagdollPart::Deactivate() { _physical = false; }
void BotRagdollPart::Activate() { _physical = true; }
void BotRagdollPart::Grab(bool flag) { OnGrabbed.Invoke(flag); }
void BotRagdollPart::OnCreate() {}

}  // namespace Bots
