#include "game/bosses/BossActivator.h"

namespace {
struct BossEvents {
    Engine::Event<> onBossReleased;
    Engine::Event<> onBossDeath;
    Engine::Ref<BossActivator> active;
};
}  // namespace

SANDBOX_DESCRIBE(BossActivator) {}

Engine::Event<>& BossActivator::OnBossReleased(Engine::World& world) {
    return world.Local<BossEvents>().onBossReleased;
}

Engine::Event<>& BossActivator::OnBossDeath(Engine::World& world) { return world.Local<BossEvents>().onBossDeath; }

BossActivator* BossActivator::Find(Engine::World& world) { return world.Local<BossEvents>().active.Get(); }

void BossActivator::OnEnable() {
    Engine::Ref<BossActivator>& active = GetWorld().Local<BossEvents>().active;
    if (!active) active = this;
}

void BossActivator::OnDisable() {
    Engine::Ref<BossActivator>& active = GetWorld().Local<BossEvents>().active;
    if (active.Get() == this) active.Reset();
}
