#include "game/bosses/BossActivator.h"

namespace {
struct BossEvents {
    Engine::Event<> onBossReleased;
    Engine::Event<> onBossDeath;
};
}  // namespace

SANDBOX_DESCRIBE(BossActivator) {}

Engine::Event<>& BossActivator::OnBossReleased(Engine::World& world) {
    return world.Local<BossEvents>().onBossReleased;
}

Engine::Event<>& BossActivator::OnBossDeath(Engine::World& world) { return world.Local<BossEvents>().onBossDeath; }
