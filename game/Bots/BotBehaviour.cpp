#include "game/Bots/BotBehaviour.h"

#include "engine/anim/AnimatorController.h"
#include "engine/fx/FeedbackPlayer.h"
#include "game/Bots/BotAggression.h"
#include "game/Bots/BotAudio.h"
#include "game/Bots/BotBarrierChecker.h"
#include "game/Bots/BotHealth.h"
#include "game/Bots/BotHitRigidbody.h"
#include "game/Bots/BotMovement.h"
#include "game/Bots/BotRagdoll.h"
#include "game/Bots/BotRotation.h"
#include "game/Bots/BotStates.h"

// Stand-in bodies; the brain is written next.
namespace Bots {
namespace {
struct BotEvents {
    Engine::Event<> onCreated;
    Engine::Event<> onDestroyed;
};
}  // namespace

SANDBOX_DESCRIBE(BotBehaviour) {}

BotStates* BotBehaviour::States() const { return _states.Get(); }
BotMovement* BotBehaviour::Movement() const { return _movement.Get(); }
BotAggression* BotBehaviour::Aggression() const { return _aggression.Get(); }
BotRagdoll* BotBehaviour::Ragdoll() const { return _ragdoll.Get(); }
BotHealth* BotBehaviour::GetHealth() const { return _botHealth.Get(); }
Engine::AnimatorController* BotBehaviour::Animator() const { return _animator.Get(); }
BotHitRigidbody* BotBehaviour::HitRigidbody() const { return _hitRigidbody.Get(); }

Engine::Event<>& BotBehaviour::OnCreated(Engine::World& world) { return world.Local<BotEvents>().onCreated; }
Engine::Event<>& BotBehaviour::OnDestroyed(Engine::World& world) { return world.Local<BotEvents>().onDestroyed; }

void BotBehaviour::Deactivate() { _isActive = false; }
void BotBehaviour::SetToPreview() { _isPreview = true; }
void BotBehaviour::DeactivateWithRagdoll() { Deactivate(); }
void BotBehaviour::DeactivateWithRagdollTime(float) { DeactivateWithRagdoll(); }
void BotBehaviour::ReturnFromRagdoll(bool) {}
void BotBehaviour::AgressToBoss() {}
void BotBehaviour::SetNeutral() {}
void BotBehaviour::OnCreate() {}
void BotBehaviour::OnEnable() {}
void BotBehaviour::OnDisable() {}
void BotBehaviour::OnStart() {}
void BotBehaviour::OnUpdate() {}

}  // namespace Bots
