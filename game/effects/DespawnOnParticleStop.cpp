/*
 * Subscribes to the stop event of the object's ParticleSystem on creation. When that event
 * arrives, the whole object is handed to the world's ObjectPool, or destroyed where the world has
 * no pool.
 */
#include "game/effects/DespawnOnParticleStop.h"

#include "engine/core/Log.h"
#include "engine/core/SettingCheck.h"
#include "engine/fx/ObjectPool.h"
#include "engine/render/ParticleSystem.h"

namespace Effects {

SANDBOX_DESCRIBE(DespawnOnParticleStop) {}

void DespawnOnParticleStop::OnCreate() {
    Engine::ParticleSystem* particles = GetComponent<Engine::ParticleSystem>();
    if (!particles) {
        // Without particles there is no event to wait for, so nothing is subscribed.
        Engine::Log::Warning("{}: no ParticleSystem on its object; it is never returned to the pool",
                             Engine::SettingWhere(*this));
        return;
    }
    particles->OnStopped.Add(this, &DespawnOnParticleStop::Stopped);
}

void DespawnOnParticleStop::Stopped(Engine::ParticleSystem* /*system*/) {
    if (Engine::ObjectPool* pool = GetWorld().Get<Engine::ObjectPool>()) pool->Despawn(GetGameObject());
    else Engine::Destroy(GetGameObject());
}

}  // namespace Effects
