#pragma once
// The arena's keeper. Its World-wide events tell every bot when a boss is released from the
// arena and when it dies.
#include "engine/core/Core.h"

class BossActivator : public Engine::Behaviour {
    SANDBOX_REFLECT(BossActivator);

public:
    static Engine::Event<>& OnBossReleased(Engine::World& world);
    static Engine::Event<>& OnBossDeath(Engine::World& world);
    // The enabled activator of `world`, or null. Kept as it is switched on and off, so a bot's
    // first frame asks without searching the level.
    static BossActivator* Find(Engine::World& world);

    bool IsBossReleased() const { return _isBossReleased; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    bool _isBossReleased = false;
};
