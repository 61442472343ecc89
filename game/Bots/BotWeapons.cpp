#include "game/Bots/BotWeapons.h"

#include "game/weapons/AbstractWeapon.h"

// Stand-in bodies; the weapons are written next.
namespace Bots {

SANDBOX_DESCRIBE(BotWeapons) {}

AbstractWeapon* BotWeapons::CurrentWeapon() const { return _currentWeapon.Get(); }

void BotWeapons::Shoot() {}
void BotWeapons::OnCreate() {}

}  // namespace Bots
