#pragma once
// A walker on the level's navigation mesh, moved by the World's crowd (NavSystem): it steers
// towards its destination at up to `speed`, around the walls and the other agents, and writes
// its object's position every frame. Switched off (the component disabled) it leaves the crowd
// and neither moves nor steers its object; switched on it joins again where its object stands.
// An agent whose object is off the mesh, or with no mesh in the level, says so once and waits
// until it can be placed; a destination off the mesh is reported, and the agent stands still.
// The crowd keeps the agent's own position: moving its object by hand does not move the agent
// (it puts the object back on the next step), Warp does.
//   {"type": "NavMeshAgent", "speed": 3.5, "acceleration": 8, "angularSpeed": 120,
//    "stoppingDistance": 0, "radius": 0.4, "height": 2}
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {

class NavSystem;

class NavMeshAgent : public Behaviour {
    SANDBOX_REFLECT(NavMeshAgent);

public:
    float Speed() const { return _speed; }
    void SetSpeed(float speed);
    float Acceleration() const { return _acceleration; }
    void SetAcceleration(float acceleration);
    float AngularSpeed() const { return _angularSpeed; }
    void SetAngularSpeed(float degreesPerSecond) { _angularSpeed = degreesPerSecond; }
    float StoppingDistance() const { return _stoppingDistance; }
    void SetStoppingDistance(float distance) { _stoppingDistance = distance; }
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);
    // Turn the object towards where it walks, at `angularSpeed` (off by default: the bots turn
    // their bodies themselves).
    bool UpdateRotation() const { return _updateRotation; }
    void SetUpdateRotation(bool value) { _updateRotation = value; }

    // Where the agent goes; may be set at any time, and reads back as it was set. False when
    // the point is off the mesh (the agent then stands still) or the agent is not on the mesh
    // yet (it goes there once it is).
    bool SetDestination(const glm::vec3& destination);
    const glm::vec3& Destination() const { return _destination; }
    bool HasDestination() const { return _hasDestination; }
    // Stops following the path; the destination is forgotten.
    void ResetPath();
    // Puts the agent at `position` (the nearest point of the mesh) at once, keeping its
    // destination. False when the point is off the mesh.
    bool Warp(const glm::vec3& position);

    // The agent's velocity of the last crowd step (zero when it is not on the mesh).
    glm::vec3 Velocity() const;
    // Placed on the mesh and moving with the crowd.
    bool IsOnNavMesh() const { return _crowdIndex >= 0; }
    // The path is still being looked for.
    bool PathPending() const;
    // The agent has come within the stopping distance of its path's end (of the reachable
    // point nearest to the destination, if that is cut off), or it has nowhere to go.
    bool ReachedEndOfPath() const;
    // Distance along the path's next corners to its end.
    float RemainingDistance() const { return _remaining; }
    // The next corners of the path the crowd steers along (a few, not the whole way).
    void GetCorners(std::vector<glm::vec3>& outCorners) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    float _speed = 3.5f;
    float _acceleration = 8.0f;
    float _angularSpeed = 120.0f;
    float _stoppingDistance = 0.0f;
    float _radius = 0.4f;
    float _height = 2.0f;
    float _baseOffset = 0.0f;
    bool _updateRotation = false;

private:
    friend class NavSystem;
    void CheckSettings();
    void PushParameters();
    bool TryPlace(const glm::vec3& position);
    void RequestTarget();
    void AfterStep(float dt);
    void Leave();

    NavSystem* _system = nullptr;
    int _crowdIndex = -1;
    glm::vec3 _destination{0.0f};
    bool _hasDestination = false;
    bool _targetOffMesh = false;
    bool _arrived = false;
    bool _reportedOffMesh = false;
    bool _checked = false;
    float _remaining = 0.0f;
};

// The bosses' path agent: a NavMeshAgent that names its speed the maximum speed (0 stops it).
//   {"type": "NavPathAgent", "maxSpeed": 3, "radius": 1, "height": 3}
class NavPathAgent final : public NavMeshAgent {
    SANDBOX_REFLECT(NavPathAgent);

public:
    float MaxSpeed() const { return Speed(); }
    void SetMaxSpeed(float speed) { SetSpeed(speed); }
};

}  // namespace Engine
