#pragma once
// The arena's keeper. Its World-wide events tell every bot when a boss is released from the
// arena and when it dies.
#include "engine/core/Core.h"

class BossActivator : public Engine::Behaviour {
    SANDBOX_REFLECT(BossActivator);

public:
    static Engine::Event<>& OnBossReleased(Engine::World& world);
    static Engine::Event<>& OnBossDeath(Engine::World& world);

    bool IsBossReleased() const { return _isBossReleased; }

protected:
    bool _isBossReleased = false;
};
