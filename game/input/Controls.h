#pragma once
// Base of the control components (the character and the on-screen controls). The controls of
// one World share one input instance: the first on-screen control creates it, and any control
// makes it on first use; each control enables it when the control is enabled.
#include "engine/core/Core.h"
#include "game/input/GameControls.h"

class Controls : public Engine::Behaviour {
public:
    // Made on first use when no on-screen control of `world` has made it yet.
    static ::GameControls& GameControls(Engine::World& world);
    static bool HasGameControls(Engine::World& world);

    void OnEnable() override;

protected:
    // On-screen controls call this at creation.
    static void EnsureGameControls(Engine::World& world);
};
