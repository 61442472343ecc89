#pragma once
// Carries whatever stands on it back and forth between two points, pausing at each end.
// Needs a kinematic Rigidbody on the same object: it is moved with MovePosition every physics
// step so the solver sees its velocity and friction takes riders along. The points are offsets
// from where the platform is placed, so a platform template can be dropped anywhere; it starts
// at _pointA and heads for _pointB.
#include "engine/core/Core.h"

namespace Engine {
class Rigidbody;
}

class MovingPlatform : public Engine::Behaviour {
    SANDBOX_REFLECT(MovingPlatform);

public:
    // The two ends in world space.
    glm::vec3 PointA() const { return _origin + _pointA; }
    glm::vec3 PointB() const { return _origin + _pointB; }
    bool IsPaused() const { return _pauseLeft > 0.0f; }

    void OnStart() override;
    void OnFixedUpdate() override;

private:
    glm::vec3 _pointA{0.0f};
    glm::vec3 _pointB{6.0f, 0.0f, 0.0f};
    float _speed = 2.0f;  // average units per second over a leg; the top speed is pi/2 of it
    float _pause = 1.0f;  // seconds of rest at each end

    Engine::Ref<Engine::Rigidbody> _body;
    glm::vec3 _origin{0.0f};
    float _progress = 0.0f;  // 0..1 along the current leg
    float _pauseLeft = 0.0f;
    bool _towardsB = true;
};
