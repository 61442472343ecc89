/*
 * Finds the marker with a by-type search of the World.
 */
#include "game/bosses/BossCenter.h"

SANDBOX_DESCRIBE(BossCenter) {}

BossCenter* BossCenter::Find(Engine::World& world) { return world.FindObjectOfType<BossCenter>(); }
