#pragma once
#include "game/input/GameControls.h"

// Hands out the process-wide input instance of the weapon, camera and building code: made and
// enabled on first access, kept for the rest of the process.
class InputProvider {
public:
    static ::GameControls& GameControls();
};
