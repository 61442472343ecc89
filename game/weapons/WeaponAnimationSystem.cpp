#include "game/weapons/WeaponAnimationSystem.h"

SANDBOX_DESCRIBE(WeaponAnimationSystem) {}

namespace {
struct AimEvents {
    Engine::Event<bool> onAimToggled;
};
}  // namespace

Engine::Event<bool>& WeaponAnimationSystem::OnAimToggled(Engine::World& world) {
    return world.Local<AimEvents>().onAimToggled;
}
