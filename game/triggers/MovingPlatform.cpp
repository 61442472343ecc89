/*
 * Drives a kinematic body along the leg between two points, one fixed step at a time. OnStart
 * checks the setup and fixes _origin; if it refuses, _body is left empty and OnFixedUpdate returns
 * at once. Otherwise a step either uses up the pause or advances _progress, and reaching the end
 * swaps the direction and sets the next pause.
 */
#include "game/triggers/MovingPlatform.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/physics/Rigidbody.h"

SANDBOX_REGISTER(MovingPlatform) {
    t.Field("_pointA", &MovingPlatform::_pointA)
        .Field("_pointB", &MovingPlatform::_pointB)
        .Field("_speed", &MovingPlatform::_speed)
        .Field("_pause", &MovingPlatform::_pause);
}

void MovingPlatform::OnStart() {
    const std::string& name = GetGameObject()->Name();
    _body = GetComponent<Engine::Rigidbody>();
    if (!_body) {
        Engine::Log::Error("MovingPlatform {}: needs a kinematic Rigidbody on the same object; it stays where it is",
                           name);
        return;
    }
    if (!_body->IsKinematic()) {
        // A dynamic body would fall and be knocked about; MovePosition would only teleport it.
        Engine::Log::Warning("MovingPlatform {}: its Rigidbody was not kinematic; made it kinematic", name);
        _body->SetIsKinematic(true);
    }
    if (!std::isfinite(_speed) || _speed <= 0.0f) {
        Engine::Log::Error("MovingPlatform {}: _speed {} must be a number above 0; it stays where it is", name, _speed);
        _body.Reset();
        return;
    }
    if (!std::isfinite(_pause) || _pause < 0.0f) {
        Engine::Log::Warning("MovingPlatform {}: _pause {} must be 0 or more; using 0", name, _pause);
        _pause = 0.0f;
    }
    // Read before the body is moved to _pointA, because both ends are measured from where the
    // platform was placed.
    _origin = GetTransform()->Position();
    if (_pointA != glm::vec3(0.0f)) _body->SetPosition(PointA());
}

void MovingPlatform::OnFixedUpdate() {
    if (!_body) return;
    const float dt = GetClock().FixedDeltaTime();
    if (_pauseLeft > 0.0f) {
        _pauseLeft -= dt;
        return;
    }
    const glm::vec3 from = _towardsB ? PointA() : PointB();
    const glm::vec3 to = _towardsB ? PointB() : PointA();
    const float length = glm::distance(from, to);
    // Coinciding points leave no leg to travel, and the length is a divisor below.
    if (length < 1e-4f) return;
    // At speed 2 over 6 units with a step of 0.02 seconds, progress grows by about 0.0067 a step,
    // so the leg takes about 3 seconds.
    _progress = std::min(1.0f, _progress + _speed * dt / length);
    // Eased in and out: a rider is not jerked off when the platform sets off or stops.
    const float eased = 0.5f - 0.5f * std::cos(glm::pi<float>() * _progress);
    // Progress 0.25 maps to about 0.15 of the way, and 0.5 to exactly half.
    _body->MovePosition(glm::mix(from, to, eased));
    if (_progress >= 1.0f) {
        _progress = 0.0f;
        _towardsB = !_towardsB;
        _pauseLeft = _pause;
    }
}
