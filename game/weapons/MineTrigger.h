#pragma once
// A mine: inert while its Placeable is still coming down, then armed; the first body on its
// layers to enter its trigger volume lights the Explosible's fuse. The trigger volume sits on
// the same object as this component (contacts reach the components of the volume's object).
#include "engine/core/Core.h"
#include "engine/physics/LayerMask.h"

namespace Engine {
class Collider;
}  // namespace Engine
class Explosible;
class Placeable;

class MineTrigger : public Engine::Behaviour {
    SANDBOX_REFLECT(MineTrigger);

public:
    bool IsArmed() const { return _armed; }

    void OnCreate() override;
    void OnDestroy() override;
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    void Arm();

    Engine::Ref<Placeable> _placeable;
    Engine::Ref<Explosible> _explosible;
    Engine::Ref<Engine::Collider> _colliderTrigger;
    Engine::LayerMask _layerMask = Engine::DefaultRaycastLayers;
    Engine::SubscriptionId _placedSubscription = 0;
    bool _armed = false;
};
