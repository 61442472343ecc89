#pragma once
// A particle effect spawned from the object pool (an explosion's fire and smoke) goes back to
// the pool once every particle system in it has finished, so effects that outlive the object
// that played them are reused instead of piling up.
#include <vector>

#include "engine/core/Core.h"

namespace Engine {
class ParticleSystem;
}  // namespace Engine

class PooledParticles : public Engine::Behaviour {
    SANDBOX_REFLECT(PooledParticles);

public:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void SystemStopped(Engine::ParticleSystem* system);

    std::vector<Engine::Ref<Engine::ParticleSystem>> _systems;
    std::vector<Engine::SubscriptionId> _subscriptions;
};
