#pragma once
// On a pooled effect: once its particles have stopped, the object goes back to the pool at once.
#include "engine/core/Core.h"

namespace Engine {
class ParticleSystem;
}

namespace Effects {

class DespawnOnParticleStop : public Engine::Behaviour {
    SANDBOX_REFLECT(DespawnOnParticleStop);

public:
    void OnCreate() override;

private:
    void Stopped(Engine::ParticleSystem* system);
};

}  // namespace Effects
