#pragma once
// A visible test bullet: shot at a target it flies at 25 units per second for 2 s, then goes
// back under its parent, hidden.
#include "engine/core/Core.h"

namespace Bots {

class DebugBullet : public Engine::Behaviour {
    SANDBOX_REFLECT(DebugBullet);

public:
    static constexpr float Speed = 25.0f;
    static constexpr float FlightSeconds = 2.0f;

    void Shoot(const Engine::Transform& target);
    void Deactivate();
    bool InShoot() const { return _inShoot; }

    void OnCreate() override;
    void OnUpdate() override;

private:
    glm::vec3 _direction{0.0f};
    bool _inShoot = false;
    Engine::Ref<Engine::Transform> _parent;
};

}  // namespace Bots
