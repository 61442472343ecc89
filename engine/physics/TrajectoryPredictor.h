#pragma once
// Predicts where a thrown body will fly: a sphere launched from the object's position along its
// forward (or with a velocity the caller gives) falls under the World's gravity and is swept
// step by step against the physics world. Each surface it meets ends one path; while bounces
// are left, the next path starts there with the velocity reflected off the surface and damped.
// A prediction is the list of those paths, each the list of its steps; the buffers are kept
// between predictions, so predicting every frame does not touch the heap once they have grown.
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ReflectMacros.h"
#include "engine/physics/LayerMask.h"

namespace Engine {

struct TrajectoryStep {
    glm::vec3 position{0.0f};  // the sphere's centre
    glm::vec3 velocity{0.0f};
    float time = 0.0f;  // seconds since the launch
};

struct TrajectoryPath {
    std::vector<TrajectoryStep> steps;  // the first is where the path starts
    bool endsOnSurface = false;         // the last step touches a surface
    glm::vec3 surfacePoint{0.0f};       // where it touches, when it does
    glm::vec3 surfaceNormal{0.0f};
};

class TrajectoryPredictor : public Behaviour {
    SANDBOX_REFLECT(TrajectoryPredictor);

public:
    // A prediction never holds more steps than this, whatever the settings ask for.
    static constexpr int MaxSteps = 1024;

    float LaunchSpeed() const { return _launchSpeed; }
    void SetLaunchSpeed(float speed) { _launchSpeed = speed; }

    // From the object's position along its forward at the launch speed.
    int Predict();
    // From `origin` with `velocity`. Returns the number of paths (0 when the distance is 0).
    int Predict(const glm::vec3& origin, const glm::vec3& velocity);

    // The last prediction; empty until the first.
    std::span<const TrajectoryPath> Paths() const { return {_paths.data(), static_cast<size_t>(_pathCount)}; }
    int StepCount() const { return _stepCount; }

    void OnStart() override;

private:
    void CheckSettings();
    TrajectoryPath& BeginPath(const glm::vec3& position, const glm::vec3& velocity, float time);

    float _launchSpeed = 10.0f;
    float _radius = 0.1f;           // of the swept sphere; 0 sweeps a ray
    float _stepResolution = 0.05f;  // seconds of flight per step
    float _distance = 30.0f;        // length of all paths together
    LayerMask _layers = DefaultRaycastLayers;
    int _bounces = 0;
    float _bounceDamping = 0.5f;  // the share of the velocity kept at a bounce
    bool _checked = false;

    std::vector<TrajectoryPath> _paths;
    int _pathCount = 0;
    int _stepCount = 0;
};

}  // namespace Engine
