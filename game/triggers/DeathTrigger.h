#pragma once
// A death zone (lava, a pit's floor): whatever has a Health and touches it dies, whether it
// falls into the volume or merely touches a solid surface. Every layer counts.
#include "engine/core/Core.h"

namespace Triggers {

class DeathTrigger : public Engine::Behaviour {
    SANDBOX_REFLECT(DeathTrigger);

public:
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

private:
    void Kill(Engine::GameObject* go);
};

}  // namespace Triggers
