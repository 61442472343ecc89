#pragma once
// Marks a level's camera set-up for per-layer draw distances; the renderer's defaults serve, so it
// does nothing yet. Kept so that levels naming it load.
#include "engine/core/Core.h"

class CameraRenderDistancesSetup : public Engine::Behaviour {
    SANDBOX_REFLECT(CameraRenderDistancesSetup);
};
