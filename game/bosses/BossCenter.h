#pragma once
// Marks the point of a boss that others aim at.
#include "engine/core/Core.h"

class BossCenter : public Engine::Behaviour {
    SANDBOX_REFLECT(BossCenter);

public:
    // The first marker of `world` (active ones only), or null.
    static BossCenter* Find(Engine::World& world);
};
