#pragma once
#include "game/input/GameControls.h"

namespace Engine {
class World;
}

// Hands out the input instance of the weapon, camera and building code: made and enabled on
// first access, kept for the rest of the World's life (one per World, so two Worlds in one
// process never press each other's buttons).
class InputProvider {
public:
    static ::GameControls& GameControls(Engine::World& world);
};
