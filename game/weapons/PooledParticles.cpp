#include "game/weapons/PooledParticles.h"

#include "engine/fx/ObjectPool.h"
#include "engine/fx/PooledObject.h"
#include "engine/render/ParticleSystem.h"

using namespace Engine;

SANDBOX_DESCRIBE(PooledParticles) {}

void PooledParticles::OnCreate() {
    for (ParticleSystem* ps : GetComponentsInChildren<ParticleSystem>(true)) {
        _systems.emplace_back(ps);
        _subscriptions.push_back(ps->OnStopped.Add(this, [this](ParticleSystem* s) { SystemStopped(s); }));
    }
}

void PooledParticles::OnDestroy() {
    for (size_t i = 0; i < _systems.size(); ++i)
        if (ParticleSystem* ps = _systems[i].Get()) ps->OnStopped.Remove(_subscriptions[i]);
}

void PooledParticles::SystemStopped(ParticleSystem*) {
    for (const Ref<ParticleSystem>& s : _systems)
        if (const ParticleSystem* ps = s.Get(); ps && ps->IsAlive(false)) return;
    // A copy placed by hand is no pool's to take back; it just stays, stopped.
    const PooledObject* pooled = GetComponent<PooledObject>();
    if (!pooled || pooled->InPool()) return;
    // Not from inside the particle step that reports the stop: the pool deactivates the copy.
    Invoke(
        [this] {
            if (ObjectPool* pool = GetWorld().Get<ObjectPool>()) pool->Despawn(GetGameObject());
        },
        0.0f);
}
