/*
 * A thin front for one World's physics: it holds a non-owning PhysicsWorld pointer and forwards
 * queries and settings to it. The pointer may be null, and each call tests it, so without physics
 * queries report no hit, setters do nothing and getters return default settings. Layer collision
 * calls skip the pointer and go to the project-wide CollisionMatrix. Distances, masks and trigger
 * rules are passed on unchanged, apart from Linecast, which works out its distance from the two
 * end points.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {
namespace {

// A single static object, so that Settings can return a reference that stays valid when there is
// no PhysicsWorld.
const PhysicsSettings& Defaults() {
    static const PhysicsSettings Defaults;
    return Defaults;
}

const PhysicsSettings& Settings(const PhysicsWorld* w) { return w ? w->GetSettings() : Defaults(); }

}  // namespace

// Looked up once, here. An instance made before the World has its PhysicsWorld keeps a null
// pointer, and none may be used after that PhysicsWorld is gone.
Physics::Physics(const World& world) : _physics(world.Get<PhysicsWorld>()) {}

glm::vec3 Physics::Gravity() { return Settings(_physics).gravity; }
void Physics::SetGravity(const glm::vec3& g) {
    // Without physics the value is dropped, so Gravity() goes on returning the default afterwards.
    if (PhysicsWorld* w = _physics) w->SetGravity(g);
}
bool Physics::QueriesHitTriggers() { return Settings(_physics).queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) {
    if (PhysicsWorld* w = _physics) w->SetQueriesHitTriggers(value);
}
float Physics::KillHeight() { return Settings(_physics).killHeight; }
void Physics::SetKillHeight(float y) {
    if (PhysicsWorld* w = _physics) w->SetKillHeight(y);
}
bool Physics::AutoSyncTransforms() { return Settings(_physics).autoSyncTransforms; }
void Physics::SetAutoSyncTransforms(bool value) {
    if (PhysicsWorld* w = _physics) w->SetAutoSyncTransforms(value);
}
void Physics::SyncTransforms() {
    if (PhysicsWorld* w = _physics) w->SyncTransforms();
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    CollisionMatrix::IgnoreLayerCollision(layer1, layer2, ignore);
}
// A layer outside 0..31 collides with nothing, so it is reported as ignored: (32, 0) returns true.
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) { return !CollisionMatrix::Collides(layer1, layer2); }

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = _physics;
    // The null hit pointer asks for a yes or no answer only.
    return w && w->Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& outHit, float maxDistance,
                      LayerMask layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = _physics;
    // Without physics the call ends before outHit is passed on, so read it only when this returns
    // true.
    return w && w->Raycast(origin, direction, &outHit, maxDistance, layerMask, triggers);
}

int Physics::RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> outHits,
                             float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = _physics;
    return w ? w->RaycastAll(origin, direction, outHits, maxDistance, layerMask, triggers) : 0;
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, LayerMask layerMask,
                       QueryTriggerInteraction triggers) {
    PhysicsWorld* w = _physics;
    // The unnormalized difference serves as direction and its length as the limit, so the ray
    // stops at `end`. From (0,0,0) to (0,0,5) the direction is (0,0,5) and the distance 5. Equal
    // points give a zero direction, which hits nothing.
    return w && w->Raycast(start, end - start, nullptr, glm::length(end - start), layerMask, triggers);
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& outHit, LayerMask layerMask,
                       QueryTriggerInteraction triggers) {
    PhysicsWorld* w = _physics;
    return w && w->Raycast(start, end - start, &outHit, glm::length(end - start), layerMask, triggers);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& outHit,
                         float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = _physics;
    return w && w->SphereCast(origin, radius, direction, &outHit, maxDistance, layerMask, triggers);
}

int Physics::SphereCastNonAlloc(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                std::span<RaycastHit> outHits, float maxDistance, LayerMask layerMask,
                                QueryTriggerInteraction triggers) {
    PhysicsWorld* w = _physics;
    // The count tells how many entries of outHits were filled; entries past it keep their old
    // contents.
    return w ? w->SphereCastAll(origin, radius, direction, outHits, maxDistance, layerMask, triggers) : 0;
}

int Physics::OverlapSphereNonAlloc(const glm::vec3& position, float radius, std::span<Collider*> outResults,
                                   LayerMask layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = _physics;
    return w ? w->OverlapSphere(position, radius, outResults, layerMask, triggers) : 0;
}

bool Physics::CheckSphere(const glm::vec3& position, float radius, LayerMask layerMask,
                          QueryTriggerInteraction triggers) {
    // One slot is enough to learn whether anything overlaps, as the count can then only be 0 or 1.
    // The collider itself is not looked at.
    Collider* one[1];
    return OverlapSphereNonAlloc(position, radius, one, layerMask, triggers) > 0;
}

void Physics::CollectDebugLines(std::vector<DebugLine>& outLines, uint32_t flags, size_t maxLines) {
    // Without physics outLines keeps what it already held; it is not cleared here.
    if (PhysicsWorld* w = _physics) w->CollectDebugLines(outLines, flags, maxLines);
}

}  // namespace Engine
