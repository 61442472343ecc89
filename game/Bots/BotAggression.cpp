#include "game/Bots/BotAggression.h"

#include "game/Bots/BotStates.h"
#include "game/Bots/BotWeapons.h"
#include "game/weapons/ShootTracer.h"

// Stand-in bodies; the attack is written next.
namespace Bots {

SANDBOX_DESCRIBE(BotAggression) {}

void BotAggression::SetTarget(Engine::Transform* target) {
    _target = target;
    if (BotStates* states = _states.Get()) states->Stop(BotStates::States::Aggressive);
}
void BotAggression::PrepareToShoot() {}
void BotAggression::OnCreate() { _states = GetComponent<BotStates>(); }
void BotAggression::Shoot() {}

}  // namespace Bots
