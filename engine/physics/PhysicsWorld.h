#pragma once
// The physics of one World: the subsystem that owns the simulation and runs it in the frame
// loop. Fixed-update phase, after the scripts' fixed updates and fixed-step routines:
//   PhysicsSync      pending bodies and colliders are built; Transforms moved by code reach
//                    their bodies; kinematic targets (MovePosition) are handed over
//   PhysicsSimulate  one step of Time::fixedDeltaTime; bodies are written back to their
//                    Transforms; the guards run; contacts are compared with the last step
//   PhysicsEvents    OnTriggerEnter / OnTriggerExit, then OnCollisionEnter, to the components
//                    of both colliders' objects and of their bodies' objects
// Update phase, first step:
//   PhysicsInterpolate  Transforms of interpolating bodies show the pose between the last two
//                       steps (by the time left in the fixed-step accumulator)
// Events go to every component of those objects, enabled or not, as the game's content expects.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/physics/DebugLine.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class Collider;
class ConfigurableJoint;
class GameObject;
class Rigidbody;
struct Collision;
class World;
namespace detail {
class ContactTracker;
class BodyMotionState;
class SceneQueries;
class Simulation;
struct Access;
struct BodyState;
struct ColliderState;
struct ContactEvent;
struct JointState;
}  // namespace detail

namespace PhysicsStepName {
inline constexpr std::string_view Sync = "PhysicsSync";
inline constexpr std::string_view Simulate = "PhysicsSimulate";
inline constexpr std::string_view Events = "PhysicsEvents";
inline constexpr std::string_view Interpolate = "PhysicsInterpolate";
}  // namespace PhysicsStepName

struct PhysicsStats {
    int bodies = 0;
    int awakeBodies = 0;
    // In the engine's simulation: kinematic bodies without shapes stay out, and joints between
    // bodies that are out.
    int simulatedBodies = 0;
    int simulatedJoints = 0;
    int colliders = 0;
    int joints = 0;
    int contactPairs = 0;
    int64_t steps = 0;
};

class PhysicsWorld final : public Subsystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    void AddLoopSteps(PlayerLoopSystem& loop) override;
    void OnShutdown() override;

    const PhysicsSettings& GetSettings() const { return _settings; }
    void SetGravity(const glm::vec3& g);
    void SetQueriesHitTriggers(bool value) { _settings.queriesHitTriggers = value; }
    void SetQueriesHitBackfaces(bool value) { _settings.queriesHitBackfaces = value; }
    void SetAutoSyncTransforms(bool value) { _settings.autoSyncTransforms = value; }
    void SetKillHeight(float y);
    void SetWorldBounds(float halfSize);
    void SetSolverIterations(int iterations);

    // The loop steps, public so tools and tests can drive the physics by hand.
    void SyncTransforms();
    void Simulate(float dt);
    void DeliverEvents();
    void Interpolate();

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* outHit, float maxDistance,
                 LayerMask layerMask, QueryTriggerInteraction triggers);
    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> outHits,
                   float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers);
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* outHit,
                    float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers);
    int SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction, std::span<RaycastHit> outHits,
                      float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers);
    int OverlapSphere(const glm::vec3& position, float radius, std::span<Collider*> outResults, LayerMask layerMask,
                      QueryTriggerInteraction triggers);
    void CollectDebugLines(std::vector<DebugLine>& outLines, uint32_t flags, size_t maxLines);

    PhysicsStats Stats() const;

private:
    friend class Rigidbody;
    friend class Collider;
    friend class ConfigurableJoint;
    friend struct detail::Access;
    friend class detail::BodyMotionState;

    // Registration, from the components' OnEnable / OnDisable and setters.
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(ConfigurableJoint& joint);
    void Unregister(ConfigurableJoint& joint);
    void MarkDirty(detail::BodyState& body);
    void MarkDirty(detail::ColliderState& collider);
    void MarkDirty(detail::JointState& joint);
    void MarkGeometryChanged(detail::ColliderState& collider);
    void MarkAttachmentChanged(detail::ColliderState& collider);
    // Builds whatever is pending; queries and body accessors call it first.
    void Flush();
    void PrepareQuery();

    // Building.
    void ResolveAttachment(detail::ColliderState& c);
    void Attach(detail::ColliderState& c, Rigidbody* body);
    void Detach(detail::ColliderState& c);
    void RemoveFromWorld(detail::BodyState& b);
    void RemoveFromWorld(detail::ColliderState& c);
    void RemoveFromWorld(detail::JointState& j);
    void RebuildBody(detail::BodyState& b);
    void RebuildOwnObject(detail::ColliderState& c);
    void RebuildStatic(detail::ColliderState& c);
    void RebuildJoint(detail::JointState& j);
    void Unlist(detail::JointState& j);
    void CompactJoints();
    void ApplyBodySettings(detail::BodyState& b);
    void RefreshSettings(detail::BodyState& b);
    void RecordVersions(detail::BodyState& b);
    void MoveTriggers(detail::BodyState& b);

    // Stepping.
    void SyncBodies();
    void SyncParts(detail::BodyState& b, uint32_t version);
    void SyncStaticColliders();
    void ApplyJointDrives(float dt);
    void WriteBack();
    void Guard(detail::BodyState& b, const char* reason);
    void ReleaseGuard(detail::BodyState& b);
    void StirKinematic(detail::BodyState& b);
    void RestKinematics();

    // Called by the bodies' motion states while the engine steps.
    void NoteMoved(detail::BodyState& b);
    // Moves a body at once (velocity kept for dynamic bodies, zeroed for kinematic ones).
    void Teleport(detail::BodyState& b, const glm::vec3& position, const glm::quat& rotation, bool writeTransform);
    void NeedsInterpolation(detail::BodyState& b);
    void SetInterpolating(detail::BodyState& b, bool on);
    void Deliver(Collider& receiver, int kind, Collider& other, const Collision* collision);

    World& _world;
    PhysicsSettings _settings;
    std::unique_ptr<detail::Simulation> _sim;
    std::unique_ptr<detail::ContactTracker> _contacts;
    std::unique_ptr<detail::SceneQueries> _queries;

    std::vector<detail::BodyState*> _bodies;
    std::vector<uint8_t> _bodyInWorld;               // beside _bodies: that body's `inWorld`
    std::vector<Collider*> _colliderScratch;         // Register's look below a new body
    std::vector<detail::ColliderState*> _colliders;  // every registered collider
    std::vector<detail::ColliderState*> _statics;    // registered, not attached to a body
    // In registration order, the order the drives are applied in; a joint that leaves leaves a
    // hole (null) that the next step closes up, keeping that order.
    std::vector<detail::JointState*> _joints;
    int _jointHoles = 0;

    std::vector<detail::BodyState*> _dirtyBodies;
    std::vector<detail::ColliderState*> _dirtyColliders;
    std::vector<detail::ColliderState*> _pendingAttach;
    std::vector<detail::JointState*> _dirtyJoints;
    std::vector<detail::BodyState*> _moved;
    std::vector<detail::BodyState*> _kinematicMoved;
    std::vector<detail::BodyState*> _awakeKinematic;
    // The interpolated bodies that moved in the last step or are not yet shown at rest, in no
    // particular order until Interpolate sorts them by interpolationOrder.
    std::vector<detail::BodyState*> _interpolationPending;
    bool _interpolationPendingSorted = true;
    uint64_t _interpolationSerial = 0;
    std::vector<detail::ContactEvent> _events;
    std::vector<Handle> _receivers;

    bool _needsFlush = false;
    bool _aabbsStale = false;
    bool _shuttingDown = false;
    bool _inStep = false;
    uint32_t _nextSerial = 1;
    // Bumped whenever a collider leaves the world or changes body, so the contact tracker knows
    // when its cached engine-object pointers need checking.
    uint32_t _contactEpoch = 0;
    uint32_t _matrixRevision = 0;
    unsigned _materialRevision = 0;
    int64_t _steps = 0;
    float _lastDt = 0.02f;
};

}  // namespace Engine
