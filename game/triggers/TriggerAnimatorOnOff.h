#pragma once
// A scene animation that sleeps unless something on the "Activator" layer is near: a body of
// that layer entering its sphere volume switches the animation on, one leaving switches it off
// (even if another is still inside). It plays for its first 1.5 to 2 seconds of real time, so
// it is seen in motion once, then sleeps if nothing is near.
//   {"type": "TriggerAnimatorOnOff", "_animator": {"ref": "Mill", "component": "AnimatorController"}}
// with a trigger SphereCollider on the same object.
#include "engine/core/Core.h"

namespace Engine {
class AnimatorController;
}

namespace Triggers {

class TriggerAnimatorOnOff : public Engine::Behaviour {
    SANDBOX_REFLECT(TriggerAnimatorOnOff);

public:
    static int ActivatorLayer();
    bool IsAnimating() const;

    void OnStart() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    Engine::Routine StartUp();
    void SetAnimating(bool on);

    Engine::Ref<Engine::AnimatorController> _animator;
};

}  // namespace Triggers
