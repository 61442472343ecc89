#include "game/player/CharacterCenter.h"

SANDBOX_DESCRIBE(CharacterCenter) {}

CharacterCenter* CharacterCenter::Find(Engine::World& world) { return world.FindObjectOfType<CharacterCenter>(); }
