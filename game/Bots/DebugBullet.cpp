#include "game/Bots/DebugBullet.h"

// Stand-in bodies; the bullet is written next.
namespace Bots {

SANDBOX_DESCRIBE(DebugBullet) {}

void DebugBullet::Shoot(const Engine::Transform&) {}
void DebugBullet::Deactivate() {}
void DebugBullet::OnCreate() {}
void DebugBullet::OnUpdate() {}

}  // namespace Bots
