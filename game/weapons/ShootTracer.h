#pragma once
// A bot's flying tracer: Init aims it at a world point, it covers that distance in 0.05 s
// (20 lengths a second) and flies on along the same line until it goes 2 s after Init.
#include <glm/glm.hpp>

#include "engine/core/Core.h"

class ShootTracer : public Engine::Behaviour {
    SANDBOX_REFLECT(ShootTracer);

public:
    static constexpr float Speed = 20.0f;
    static constexpr float LifeTime = 2.0f;

    void Init(glm::vec3 target);
    const glm::vec3& Direction() const { return _direction; }

    void OnUpdate() override;

private:
    glm::vec3 _direction{0.0f};
};
