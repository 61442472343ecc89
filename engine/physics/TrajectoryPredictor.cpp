/*
 * Steps a thrown sphere through the air under gravity and records where it goes. Predict resets
 * the counts, then loops: each step is a straight sweep along the displacement for that time
 * slice, and it either flies free or ends the current path at a hit. After a hit, a remaining
 * bounce opens another path through BeginPath. The loop is bounded by the travel distance, the
 * bounces and MaxSteps, which all paths share.
 */
#include "engine/physics/TrajectoryPredictor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/core/SettingCheck.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

SANDBOX_DESCRIBE(TrajectoryPredictor) {
    t.Field("launchSpeed", &TrajectoryPredictor::_launchSpeed)
        .Field("radius", &TrajectoryPredictor::_radius)
        .Field("stepResolution", &TrajectoryPredictor::_stepResolution)
        .Field("distance", &TrajectoryPredictor::_distance)
        .Field("layers", &TrajectoryPredictor::_layers)
        .Field("bounces", &TrajectoryPredictor::_bounces)
        .Field("bounceDamping", &TrajectoryPredictor::_bounceDamping);
}

void TrajectoryPredictor::OnStart() { CheckSettings(); }

void TrajectoryPredictor::CheckSettings() {
    // Runs once, at OnStart or at the first prediction, whichever comes first. A launch speed set
    // later is not checked again here.
    if (_checked) return;
    _checked = true;
    const std::string where = SettingWhere(*this) + ": component TrajectoryPredictor";
    CheckSetting(where, "field launchSpeed", _launchSpeed, 10.0f);
    CheckSetting(where, "field radius", _radius, 0.1f);
    // A step of no time would never get anywhere; the floor keeps the step count in reach.
    CheckSetting(where, "field stepResolution", _stepResolution, 0.05f, 0.001f);
    CheckSetting(where, "field distance", _distance, 30.0f);
    CheckSetting(where, "field bounceDamping", _bounceDamping, 0.5f, 0.0f, 1.0f);
    if (_bounces < 0) {
        Log::Error("{}: field bounces must be 0 or more, got {}; using 0", where, _bounces);
        _bounces = 0;
    }
}

int TrajectoryPredictor::Predict() {
    const Transform* t = GetTransform();
    return Predict(t->Position(), t->Forward() * _launchSpeed);
}

TrajectoryPath& TrajectoryPredictor::BeginPath(const glm::vec3& position, const glm::vec3& velocity, float time) {
    // Growing _paths can move its elements, so a reference from an earlier BeginPath must not be
    // used after this; Predict replaces its pointer each time. Reused entries keep their old
    // surface point and normal, which mean something only when endsOnSurface is true.
    if (static_cast<int>(_paths.size()) <= _pathCount) _paths.emplace_back();
    TrajectoryPath& path = _paths[static_cast<size_t>(_pathCount++)];
    path.steps.clear();
    path.endsOnSurface = false;
    path.steps.push_back({position, velocity, time});
    ++_stepCount;
    return path;
}

int TrajectoryPredictor::Predict(const glm::vec3& origin, const glm::vec3& velocity) {
    CheckSettings();
    _pathCount = 0;
    _stepCount = 0;
    // One NaN or infinite component makes the whole sum non-finite, so one test covers three. The
    // counts are already zero, so Paths() is empty after this return.
    if (_distance <= 0.0f || !std::isfinite(origin.x + origin.y + origin.z) ||
        !std::isfinite(velocity.x + velocity.y + velocity.z))
        return 0;

    Physics physics(GetWorld());
    const glm::vec3 gravity = physics.Gravity();
    const float dt = _stepResolution;
    glm::vec3 p = origin;
    glm::vec3 v = velocity;
    float time = 0.0f;
    float remaining = _distance;
    int bouncesLeft = _bounces;
    TrajectoryPath* path = &BeginPath(p, v, time);

    while (remaining > 0.0f && _stepCount < MaxSteps) {
        // Exact displacement under constant acceleration: at 10 m/s forward, gravity 10 down and
        // dt 0.05, the step is 0.5 forward and 0.0125 down.
        const glm::vec3 next = p + v * dt + gravity * (0.5f * dt * dt);
        glm::vec3 segment = next - p;
        float length = glm::length(segment);
        if (length < 1e-6f) break;  // at rest in mid-air (no gravity, no speed): nothing more to show
        float stepTime = dt;
        // With length 0.5 and 0.2 remaining, the factor is 0.4: a 0.05 s step becomes 0.02 s.
        // Setting length to remaining itself brings the subtraction below to exactly zero, which
        // ends the loop.
        if (length > remaining) {
            // The last step stops where the distance runs out.
            stepTime *= remaining / length;
            segment *= remaining / length;
            length = remaining;
        }
        const glm::vec3 direction = segment / length;

        RaycastHit hit;
        const bool touched =
            _radius > 0.0f
                ? physics.SphereCast(p, _radius, direction, hit, length, _layers, QueryTriggerInteraction::Ignore)
                : physics.Raycast(p, direction, hit, length, _layers, QueryTriggerInteraction::Ignore);
        if (!touched) {
            v += gravity * stepTime;
            p += segment;
            time += stepTime;
            remaining -= length;
            path->steps.push_back({p, v, time});
            ++_stepCount;
            continue;
        }

        // The sphere's centre where it first touches, and the velocity it has there.
        const float share = length > 0.0f ? hit.distance / length : 0.0f;
        const glm::vec3 contact = p + direction * hit.distance;
        const glm::vec3 contactVelocity = v + gravity * (stepTime * share);
        time += stepTime * share;
        remaining -= hit.distance;
        path->steps.push_back({contact, contactVelocity, time});
        ++_stepCount;
        path->endsOnSurface = true;
        path->surfacePoint = hit.point;
        path->surfaceNormal = hit.normal;
        // Also keeps BeginPath, which adds a step of its own, from going past MaxSteps.
        if (bouncesLeft <= 0 || remaining <= 0.0f || _stepCount >= MaxSteps) break;

        --bouncesLeft;
        // A near-zero normal can't be normalised, so the sphere is sent back the way it came. With
        // damping 0.5, a velocity of (0, -4, 6) on a floor becomes (0, 2, 3).
        const glm::vec3 n = glm::length(hit.normal) > 1e-6f ? glm::normalize(hit.normal) : -direction;
        v = glm::reflect(contactVelocity, n) * _bounceDamping;
        // Lifted off the surface a hair, so the next sweep does not start inside it.
        p = contact + n * 1e-3f;
        path = &BeginPath(p, v, time);
    }
    return _pathCount;
}

}  // namespace Engine
