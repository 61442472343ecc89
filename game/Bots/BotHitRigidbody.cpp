#include "game/Bots/BotHitRigidbody.h"

#include "engine/physics/Rigidbody.h"
#include "game/Bots/BotBehaviour.h"

// Stand-in bodies; the bump body is written next.
namespace Bots {

SANDBOX_DESCRIBE(BotHitRigidbody) {}

BotBehaviour* BotHitRigidbody::Behaviour() const { return _behaviour.Get(); }
Engine::Rigidbody* BotHitRigidbody::Body() const { return _body.Get(); }

void BotHitRigidbody::Deactivate() {}
void BotHitRigidbody::Activate() {}
void BotHitRigidbody::OnCreate() {}
void BotHitRigidbody::OnCollisionEnter(const Engine::Collision&) {}

}  // namespace Bots
