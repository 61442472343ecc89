/*
 * Keeps one object in step with its agent in the Detour crowd. Settings and the destination are
 * stored in the component first, so they can change while it has no crowd slot; TryPlace takes a
 * slot and hands them over, and later changes go through PushParameters and RequestTarget.
 * _crowdIndex is the link: -1 means no slot, and other values index both the crowd and the
 * system's _byCrowdIndex table. RequestTarget and AfterStep use that index unchecked, so they may
 * run only while the agent is placed. AfterStep copies the crowd's result back to the transform
 * and decides when the agent has arrived.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingCheck.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/detail/Steering.h"

namespace Engine {

// The fields are bound to the members and not to the setters, so the clamping in SetSpeed and the
// others plays no part here; CheckSettings looks these values over when the component is first
// enabled.
SANDBOX_DESCRIBE(NavMeshAgent) {
    t.Field("speed", &NavMeshAgent::_speed)
        .Field("acceleration", &NavMeshAgent::_acceleration)
        .Field("angularSpeed", &NavMeshAgent::_angularSpeed)
        .Field("stoppingDistance", &NavMeshAgent::_stoppingDistance)
        .Field("radius", &NavMeshAgent::_radius)
        .Field("height", &NavMeshAgent::_height)
        .Field("baseOffset", &NavMeshAgent::_baseOffset)
        .Field("updateRotation", &NavMeshAgent::_updateRotation)
        .Method("SetSpeed", &NavMeshAgent::SetSpeed)
        .Method("ResetPath", &NavMeshAgent::ResetPath);
}

// _speed is inherited, so &NavPathAgent::_speed has the type float NavMeshAgent::*; the cast turns
// it into a member pointer of the derived class. Both names reach one float.
SANDBOX_DESCRIBE(NavPathAgent) {
    // The same number as the base's "speed", under the name the bosses' templates use.
    t.Base<NavMeshAgent>()
        .Field("maxSpeed", static_cast<float NavPathAgent::*>(&NavPathAgent::_speed))
        .Method("SetMaxSpeed", &NavPathAgent::SetMaxSpeed);
}

namespace {

// How far from the agent's object, and from a destination, the mesh is looked for.
glm::vec3 SearchExtents(float radius, float height) {
    // Half sizes of the search box. Radius 0.4 and height 2 give (1, 2, 1); radius 1 and height 3
    // give (2, 3, 2). The minimums keep a small agent from needing an almost exact hit.
    return {std::max(1.0f, radius * 2.0f), std::max(2.0f, height), std::max(1.0f, radius * 2.0f)};
}

// Within this of the path's end an agent with no stopping distance has arrived: the crowd
// slows an agent down as it nears the end and would take ever longer for the last centimetres.
constexpr float ArrivalSlack = 0.05f;

std::string Where(const NavMeshAgent& a) { return "NavMeshAgent on '" + a.GetTransform()->Path() + "'"; }

}  // namespace

void NavMeshAgent::CheckSettings() {
    // Once per component: enabling it again does not repeat the checks.
    if (_checked) return;
    _checked = true;
    const std::string where = SettingWhere(*this);
    CheckSetting(where, "speed", _speed, 3.5f, 0.0f, 1000.0f);
    CheckSetting(where, "acceleration", _acceleration, 8.0f, 0.0f, 10000.0f);
    CheckSetting(where, "angularSpeed", _angularSpeed, 120.0f, 0.0f, 100000.0f);
    CheckSetting(where, "stoppingDistance", _stoppingDistance, 0.0f, 0.0f, 1000.0f);
    CheckSetting(where, "radius", _radius, 0.4f, 0.01f, 100.0f);
    CheckSetting(where, "height", _height, 2.0f, 0.01f, 100.0f);
    CheckSetting(where, "baseOffset", _baseOffset, 0.0f, -100.0f, 100.0f);
}

void NavMeshAgent::OnEnable() {
    CheckSettings();
    // Cleared before the agent joins, since TryPlace requests a kept destination only while
    // _arrived is false.
    _arrived = false;
    if (NavSystem* system = GetWorld().Get<NavSystem>()) system->Add(this);
}

void NavMeshAgent::OnDisable() {
    if (_system) _system->Remove(this);
}

// Gives the slot back. The table entry has to be cleared while the index is still known. Calling
// it without a slot changes nothing, and when the crowd is already gone only the index is reset.
void NavMeshAgent::Leave() {
    if (_crowdIndex >= 0 && _system && _system->_crowd) {
        _system->_crowd->removeAgent(_crowdIndex);
        _system->_byCrowdIndex[static_cast<size_t>(_crowdIndex)] = nullptr;
    }
    _crowdIndex = -1;
}

// Takes a crowd slot at the mesh point nearest to the position. Each failure leaves _crowdIndex as
// it was and warns only if _reportedOffMesh is unset, so repeated attempts do not flood the log;
// success clears the flag and a later failure is reported again.
bool NavMeshAgent::TryPlace(const glm::vec3& position) {
    if (!_system) return false;
    if (!_system->_crowd) {
        if (!_reportedOffMesh) Log::Warning("{}: the level has no navigation mesh; the agent waits", Where(*this));
        _reportedOffMesh = true;
        return false;
    }
    glm::vec3 onMesh;
    if (!_system->Mesh().FindNearest(position, SearchExtents(_radius, _height), onMesh)) {
        if (!_reportedOffMesh)
            Log::Warning(
                "{}: its object at ({:.2f}, {:.2f}, {:.2f}) is off the navigation mesh; the agent waits "
                "until it stands on it",
                Where(*this), position.x, position.y, position.z);
        _reportedOffMesh = true;
        return false;
    }
    dtCrowdAgentParams params{};
    params.radius = _radius;
    params.height = _height;
    params.maxAcceleration = _acceleration;
    params.maxSpeed = _speed;
    // Both ranges grow with the radius: 0.4 gives 4.8 for neighbours and walls and 12 for path
    // shortcuts. PushParameters repeats these factors, so change them in both places.
    params.collisionQueryRange = _radius * 12.0f;
    params.pathOptimizationRange = _radius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = detail::SteeringFlags;
    params.obstacleAvoidanceType = 0;
    params.queryFilterType = 0;
    params.userData = this;
    const int index = _system->_crowd->addAgent(&onMesh.x, &params);
    if (index < 0) {
        if (!_reportedOffMesh)
            Log::Warning("{}: the crowd is full ({} agents); the agent waits", Where(*this), NavSystem::MaxAgents);
        _reportedOffMesh = true;
        return false;
    }
    if (_reportedOffMesh) Log::Info("{}: now on the navigation mesh", Where(*this));
    _reportedOffMesh = false;
    _crowdIndex = index;
    _system->_byCrowdIndex[static_cast<size_t>(index)] = this;
    // A destination set while the agent had no slot, or kept through a Warp, is requested now.
    if (_hasDestination && !_arrived) RequestTarget();
    return true;
}

void NavMeshAgent::PushParameters() {
    if (_crowdIndex < 0 || !_system || !_system->_crowd) return;
    // Starts from the crowd's own copy so that the steering flags, separation weight and userData
    // set in TryPlace survive the update.
    dtCrowdAgentParams params = _system->_crowd->getAgent(_crowdIndex)->params;
    params.radius = _radius;
    params.height = _height;
    params.maxAcceleration = _acceleration;
    params.maxSpeed = _speed;
    params.collisionQueryRange = _radius * 12.0f;
    params.pathOptimizationRange = _radius * 30.0f;
    _system->_crowd->updateAgentParameters(_crowdIndex, &params);
}

void NavMeshAgent::SetSpeed(float speed) {
    // NaN, infinite and negative speeds all become 0, which stops the agent. SetRadius and
    // SetHeight instead ignore a bad value and keep the old one.
    speed = std::isfinite(speed) ? std::max(0.0f, speed) : 0.0f;
    if (speed == _speed) return;
    _speed = speed;
    PushParameters();
}

void NavMeshAgent::SetAcceleration(float acceleration) {
    _acceleration = std::isfinite(acceleration) ? std::max(0.0f, acceleration) : 0.0f;
    PushParameters();
}

void NavMeshAgent::SetRadius(float radius) {
    if (!std::isfinite(radius) || radius <= 0.0f) return;
    _radius = radius;
    PushParameters();
}

void NavMeshAgent::SetHeight(float height) {
    if (!std::isfinite(height) || height <= 0.0f) return;
    _height = height;
    PushParameters();
}

bool NavMeshAgent::SetDestination(const glm::vec3& destination) {
    if (!std::isfinite(destination.x) || !std::isfinite(destination.y) || !std::isfinite(destination.z)) {
        Log::Warning("{}: a destination that is not a finite point is ignored", Where(*this));
        return false;
    }
    // The bots set the same destination every frame while they follow someone: a target that
    // has not moved keeps the path the crowd already has.
    if (_hasDestination && !_targetOffMesh && _crowdIndex >= 0 && destination == _destination) return true;
    _destination = destination;
    _hasDestination = true;
    _arrived = false;
    // Without a slot the point is only stored; TryPlace requests it later.
    if (_crowdIndex < 0) return false;
    RequestTarget();
    return !_targetOffMesh;
}

void NavMeshAgent::RequestTarget() {
    dtCrowd& crowd = *_system->_crowd;
    const dtNavMeshQuery* query = crowd.getNavMeshQuery();
    const glm::vec3 extents = SearchExtents(_radius, _height);
    dtPolyRef ref = 0;
    float nearest[3];
    // ref stays 0 when no polygon lies in the box. The crowd is sent the nearest mesh point, while
    // _destination keeps the point as it was set.
    query->findNearestPoly(&_destination.x, &extents.x, crowd.getFilter(0), &ref, nearest);
    if (!ref) {
        if (!_targetOffMesh)
            Log::Warning(
                "{}: the destination ({:.2f}, {:.2f}, {:.2f}) is off the navigation mesh; the agent stands "
                "still",
                Where(*this), _destination.x, _destination.y, _destination.z);
        _targetOffMesh = true;
        crowd.resetMoveTarget(_crowdIndex);
        return;
    }
    _targetOffMesh = false;
    crowd.requestMoveTarget(_crowdIndex, ref, nearest);
}

void NavMeshAgent::ResetPath() {
    _hasDestination = false;
    _targetOffMesh = false;
    _arrived = false;
    _remaining = 0.0f;
    if (_crowdIndex >= 0) _system->_crowd->resetMoveTarget(_crowdIndex);
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    if (!_system) return false;
    // The agent gives up its slot and is added anew at the target. _arrived is cleared before
    // TryPlace so that the destination is requested again. If placing fails, the agent is left
    // without a slot and its object is not moved.
    Leave();
    _arrived = false;
    if (!TryPlace(position)) return false;
    const float* p = _system->_crowd->getAgent(_crowdIndex)->npos;
    GetTransform()->SetPosition(glm::vec3(p[0], p[1] + _baseOffset, p[2]));
    return true;
}

glm::vec3 NavMeshAgent::Velocity() const {
    if (_crowdIndex < 0) return glm::vec3(0.0f);
    const float* v = _system->_crowd->getAgent(_crowdIndex)->vel;
    return {v[0], v[1], v[2]};
}

void NavMeshAgent::GetCorners(std::vector<glm::vec3>& outCorners) const {
    outCorners.clear();
    if (_crowdIndex < 0) return;
    const dtCrowdAgent* agent = _system->_crowd->getAgent(_crowdIndex);
    if (agent->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    for (int i = 0; i < agent->ncorners; ++i)
        outCorners.emplace_back(agent->cornerVerts[i * 3], agent->cornerVerts[i * 3 + 1],
                                agent->cornerVerts[i * 3 + 2]);
}

bool NavMeshAgent::PathPending() const {
    if (_crowdIndex < 0) return false;
    const unsigned char state = _system->_crowd->getAgent(_crowdIndex)->targetState;
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::ReachedEndOfPath() const {
    // True also with no destination or one off the mesh, so a caller waiting for the end does not
    // wait forever. A failed path request counts as the end too.
    if (!_hasDestination || _targetOffMesh || _arrived) return true;
    if (_crowdIndex < 0) return false;
    return _system->_crowd->getAgent(_crowdIndex)->targetState == DT_CROWDAGENT_TARGET_FAILED;
}

void NavMeshAgent::AfterStep(float dt) {
    const dtCrowdAgent* agent = _system->_crowd->getAgent(_crowdIndex);
    const glm::vec3 position(agent->npos[0], agent->npos[1], agent->npos[2]);
    Transform* transform = GetTransform();
    transform->SetPosition(glm::vec3(position.x, position.y + _baseOffset, position.z));
    if (_updateRotation) {
        const glm::vec3 flat(agent->vel[0], 0.0f, agent->vel[2]);
        // Below about 0.01 m/s the direction means little and normalizing could divide by zero, so
        // the object keeps its facing.
        if (glm::dot(flat, flat) > 1e-4f) {
            const glm::quat want = Math::LookRotation(glm::normalize(flat));
            const glm::quat have = transform->Rotation();
            const float angle = glm::degrees(glm::angle(glm::inverse(have) * want));
            const float step = _angularSpeed * dt;
            // At 120 degrees per second and dt 1/60 the step is 2 degrees, so a turn of 90 goes
            // 2/90 of the way. A zero angle takes the first branch and is never divided by.
            transform->SetRotation(angle <= step ? want : glm::slerp(have, want, step / angle));
        }
    }
    if (!_hasDestination || _arrived || agent->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    // The distance through the corners ahead; it is the whole way only when the last of them
    // is the path's end.
    float remaining = 0.0f;
    glm::vec3 from = position;
    // From (0,0,0) through corners (3,0,0) and (3,0,4) this adds 3 + 4 = 7.
    for (int i = 0; i < agent->ncorners; ++i) {
        const glm::vec3 corner(agent->cornerVerts[i * 3], agent->cornerVerts[i * 3 + 1], agent->cornerVerts[i * 3 + 2]);
        remaining += glm::distance(from, corner);
        from = corner;
    }
    _remaining = remaining;
    const bool endInSight =
        agent->ncorners == 0 || (agent->cornerFlags[agent->ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    if (endInSight && remaining <= std::max(_stoppingDistance, ArrivalSlack)) {
        _arrived = true;
        // Drops the crowd's target but keeps _hasDestination; _arrived now records the end and
        // stops the distance updates.
        _system->_crowd->resetMoveTarget(_crowdIndex);
    }
}

}  // namespace Engine
