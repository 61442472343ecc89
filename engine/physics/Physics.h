#pragma once
// Scene queries and world settings of one World's physics: `Physics(GetWorld()).Raycast(...)`.
// A World without physics answers every query with "nothing hit". Every query takes a layer
// mask and a trigger rule, and none allocates: the NonAlloc forms write into the caller's
// buffer and return how many entries they filled (never more than its size).
//
// Queries see the world as of the last physics step plus bodies and colliders added or changed
// through the physics components since; a Transform moved by hand reaches the physics world at
// the next step, or at SyncTransforms() (or on every query with SetAutoSyncTransforms(true)).
// Rays and casts ignore shapes that contain their origin.
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/DebugLine.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class Collider;
class PhysicsWorld;
class World;

class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    explicit Physics(const World& world);
    explicit Physics(PhysicsWorld* physics) : _physics(physics) {}

    glm::vec3 Gravity();
    void SetGravity(const glm::vec3& g);
    // The trigger rule of queries that pass QueryTriggerInteraction::UseGlobal (default true).
    bool QueriesHitTriggers();
    void SetQueriesHitTriggers(bool value);
    // Bodies below this height are frozen and reported (default -1000; levels set their own).
    float KillHeight();
    void SetKillHeight(float y);
    bool AutoSyncTransforms();
    void SetAutoSyncTransforms(bool value);
    void SyncTransforms();

    // The layer collision matrix is the project's (content/project.json), shared by every World.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Closest hit along the ray. `direction` need not be unit length; a zero direction hits nothing.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = Infinity,
                 LayerMask layerMask = DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& outHit, float maxDistance = Infinity,
                 LayerMask layerMask = DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray (one hit each, its nearest), in the order the broadphase meets
    // them: NOT sorted by distance. Hits beyond the buffer's size are dropped.
    int RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> outHits,
                        float maxDistance = Infinity, LayerMask layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool Linecast(const glm::vec3& start, const glm::vec3& end, LayerMask layerMask = DefaultRaycastLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& outHit,
                  LayerMask layerMask = DefaultRaycastLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // A sphere swept from `origin` along `direction`; `point` is where it first touches.
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& outHit,
                    float maxDistance = Infinity, LayerMask layerMask = DefaultRaycastLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    int SphereCastNonAlloc(const glm::vec3& origin, float radius, const glm::vec3& direction,
                           std::span<RaycastHit> outHits, float maxDistance = Infinity,
                           LayerMask layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Colliders touching or inside the sphere, in broadphase order, at most outResults.size().
    int OverlapSphereNonAlloc(const glm::vec3& position, float radius, std::span<Collider*> outResults,
                              LayerMask layerMask = AllLayers,
                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool CheckSphere(const glm::vec3& position, float radius, LayerMask layerMask = DefaultRaycastLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Appends line segments of the physics world (see PhysicsDebug flags), at most maxLines.
    void CollectDebugLines(std::vector<DebugLine>& outLines, uint32_t flags = PhysicsDebug::Shapes,
                           size_t maxLines = 200000);

private:
    PhysicsWorld* _physics;
};

}  // namespace Engine
