#include "game/Bots/BotMovement.h"

#include "engine/nav/NavMeshAgent.h"

// Stand-in bodies; the movement is written next.
namespace Bots {

SANDBOX_DESCRIBE(BotMovement) {}

Engine::NavMeshAgent* BotMovement::Agent() const { return _agent.Get(); }

void BotMovement::Activate() {}
void BotMovement::Deactivate() {}
void BotMovement::SetSpeed(float) {}
void BotMovement::Move() {}
void BotMovement::MoveTo(const Engine::Transform&) {}
void BotMovement::ChangeDirection() {}
void BotMovement::ReverseDirection() {}
void BotMovement::Jump() {
    if (_isJumped) return;
    _isJumped = true;
    OnJump.Invoke();
}
void BotMovement::OnCreate() {}
void BotMovement::OnStart() {}

}  // namespace Bots
