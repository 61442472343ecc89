#include "game/Bots/WalkingBehaviour.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/nav/NavMeshAgent.h"

// Stand-in bodies; the walker is written next.
namespace Bots {

SANDBOX_DESCRIBE(WalkingBehaviour) {}

void WalkingBehaviour::ChooseDestination() {}
void WalkingBehaviour::OnCreate() {}
void WalkingBehaviour::OnUpdate() {}

}  // namespace Bots
