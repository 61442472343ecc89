#include "game/Bots/AttentionPoints.h"

#include "game/Bots/AttentionPoint.h"

// Stand-in bodies; the set is written next.
namespace Bots {

SANDBOX_DESCRIBE(AttentionPoints) {}

AttentionPoints* AttentionPoints::Navigation(Engine::World&) { return nullptr; }
void AttentionPoints::OnCreate() {}
void AttentionPoints::OnEnable() {}
void AttentionPoints::OnDisable() {}

}  // namespace Bots
