/*
 * Keeps a Bullet simulation in step with the Rigidbody, Collider and ConfigurableJoint components
 * of a world. Registration and changes queue the rebuilding; Flush later settles which body a
 * collider belongs to, then rebuilds bodies, loose colliders and joints in that order. A fixed
 * step syncs Transforms into the engine, simulates, writes poses back and delivers the gathered
 * contacts, and a frame update blends the poses of interpolated bodies. Queries flush the queues
 * first. Transform versions tell this code's own writes from moves made elsewhere, so a pose
 * written here must be followed by RecordVersions.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/detail/Access.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/DebugLineCollector.h"
#include "engine/physics/detail/Link.h"
#include "engine/physics/detail/SceneQueries.h"
#include "engine/physics/detail/ShapeFactory.h"
#include "engine/physics/detail/Simulation.h"

namespace Engine {

using namespace detail;

namespace {

// Takes out all entries equal to value and keeps the order of the rest, which the sorted
// interpolation list relies on. The search is linear, and a value that is absent is no error, so
// callers can erase from a queue without knowing whether the pointer is in it.
template <class T>
void EraseValue(std::vector<T*>& v, T* value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

glm::vec3 Pos(const btTransform& t) { return ToGlm(t.getOrigin()); }
glm::quat Rot(const btTransform& t) { return ToGlm(t.getRotation()); }

// The rotation is read far more often than the pose changes (muscles, joint drives, game code),
// and turning the matrix back into a quaternion is not free: it is made once, here.
void SetPivot(detail::BodyState& b, const btTransform& pivot) {
    b.pivot = pivot;
    b.pivotRotation = Rot(pivot);
}

// Scale is not part of this pose, since a Bullet transform holds just a rotation and an origin. It
// goes into the shape through ShapeFactory::Build, so a changed scale means a new shape, not a new
// pose.
btTransform WorldPose(const Transform& t) { return ToBt(t.Position(), glm::normalize(t.Rotation())); }

// The tolerance absorbs rounding when a world scale is worked out again from the same parents;
// without it such noise would rebuild shapes.
bool ScaleChanged(const glm::vec3& a, const glm::vec3& b) {
    return glm::any(glm::greaterThan(glm::abs(a - b), glm::vec3(1e-6f)));
}

// Counts ancestors: a root gives 0, its grandchild 2. WriteBack sorts by this number to write
// parents before children.
int Depth(const Transform* t) {
    int d = 0;
    for (const Transform* p = t->Parent(); p; p = p->Parent()) ++d;
    return d;
}

// A part on the body's own object shares its Transform, so it cannot move relative to the body and
// needs no version check of its own.
bool SameObject(const ColliderState& c, const BodyState& b) { return c.gameObject == b.gameObject; }

// Drag as the fraction of velocity lost per second, turned into the engine's per-step damping.
float DampingFor(float drag, float dt) {
    // The negated comparison sends NaN and negative drag here as well as zero.
    if (!(drag > 0)) return 0;
    // Bullet multiplies velocity by (1 - damping)^dt in a step, so the wanted factor per step,
    // keep, is raised to 1/dt to cancel that. With drag 1 and dt 0.02, keep is 1/1.02 = 0.980, its
    // 50th power is 0.372 and the damping is 0.628; Bullet's 0.372^0.02 then gives 0.980 again.
    // The result depends on dt, which is why Simulate applies the settings again when the step
    // length changes.
    const float keep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

// Layer 5 gives 32. A layer outside 0..31 gives no bits, as shifting by such a number would be
// undefined behaviour.
uint32_t LayerBits(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

void ApplyMaterial(btCollisionObject& o, const PhysicMaterial& m) {
    o.setFriction(m.DynamicFriction());
    o.setRestitution(m.Bounciness());
    // Both combine modes are packed into one integer on the object itself, so they can be read
    // back from it without going through the collider.
    o.setUserIndex2(
        Simulation::PackCombine(static_cast<int>(m.FrictionCombine()), static_cast<int>(m.BounceCombine())));
}

// Copies what the broadphase and the material checks need from the component. LayerChanged and
// MaterialChanged compare against these copies, so they have to be taken whenever the Bullet
// object is rebuilt, or the same change would be found again.
void RefreshFilter(ColliderState& c) {
    const Collider& col = *c.owner;
    c.layer = col.GetGameObject()->Layer();
    c.group = LayerBits(c.layer);
    // The layers the matrix allows minus those this collider excludes: an allowed mask of binary
    // 1111 with 0100 excluded leaves 1011.
    c.mask = CollisionMatrix::MaskFor(c.layer) & ~col.ExcludeLayers().value;
    c.material = &col.EffectiveMaterial();
    c.materialAsset = col.SharedMaterial().get();
    c.materialRevision = c.material->Revision();
    c.isTrigger = col.IsTrigger();
}

// Layers are polled (the core announces no layer changes); material swaps mark the collider dirty
// themselves and material edits are looked for only after one happened.
bool LayerChanged(const ColliderState& c) { return c.gameObject->Layer() != c.layer; }

// Two ways to change: another asset was assigned, or the material in use was edited, which raises
// its revision.
bool MaterialChanged(const ColliderState& c) {
    return c.owner->SharedMaterial().get() != c.materialAsset || c.material->Revision() != c.materialRevision;
}

}  // namespace

// ------------------------------------------------------------------------------ lifetime

PhysicsWorld::PhysicsWorld(World& world)
    : _world(world),
      _sim(std::make_unique<Simulation>()),
      _contacts(std::make_unique<ContactTracker>()),
      _queries(std::make_unique<SceneQueries>(*_sim)) {
    // Starting capacities, not limits; the vectors still grow past them.
    _bodies.reserve(1024);
    _bodyInWorld.reserve(1024);
    _colliders.reserve(2048);
    _statics.reserve(1024);
    _moved.reserve(1024);
    _kinematicMoved.reserve(64);
    _events.reserve(1024);
    _receivers.reserve(64);
    _matrixRevision = CollisionMatrix::Revision();
    // Bullet's world starts with a gravity of its own, so the one from the settings is handed over
    // before a body is added.
    _sim->GetWorld().setGravity(ToBt(_settings.gravity));
    // Gives ApplyBodySettings a step length for damping before the first Simulate has run.
    _lastDt = world.GetClock().fixedDeltaTime;
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave first (the World destroys objects before subsystems); anything
    // still here is unlinked so that its destructor does not reach back into a dead world.
    for (JointState* j : _joints) {
        // Unregister leaves null holes in _joints that may not have been compacted yet. Joints go
        // before bodies because a Bullet constraint refers to the bodies it connects.
        if (!j) continue;
        RemoveFromWorld(*j);
        j->registered = false;
        j->world = nullptr;
    }
    for (BodyState* b : _bodies) {
        RemoveFromWorld(*b);
        b->world = nullptr;
    }
    for (ColliderState* c : _colliders) {
        RemoveFromWorld(*c);
        c->registered = false;
        c->world = nullptr;
        c->attached = nullptr;
        c->attachedState = nullptr;
    }
}

void PhysicsWorld::AddLoopSteps(PlayerLoopSystem& loop) {
    // The steps are chained by anchor, so FixedUpdate runs Sync, Simulate and Events in that order
    // after the fixed routines. Sync has to come first so the step starts from the poses that code
    // has set, and Events last because Simulate gathers them. The lambdas capture this, so the
    // loop must not run them once this object is gone.
    loop.InsertStep(LoopPhase::FixedUpdate, {std::string(PhysicsStepName::Sync), [this] { SyncTransforms(); }},
                    LoopStep::FixedRoutines);
    loop.InsertStep(LoopPhase::FixedUpdate,
                    {std::string(PhysicsStepName::Simulate), [this] { Simulate(_world.GetClock().fixedDeltaTime); }},
                    PhysicsStepName::Sync);
    loop.InsertStep(LoopPhase::FixedUpdate, {std::string(PhysicsStepName::Events), [this] { DeliverEvents(); }},
                    PhysicsStepName::Simulate);
    // Blended poses are written before the Starts step of Update, so code that runs from there on
    // sees the pose that will be shown. If the phase has no such step, the insertion reports false
    // and the step is added without an anchor.
    PlayerLoopStep interpolate{std::string(PhysicsStepName::Interpolate), [this] { Interpolate(); }};
    if (!loop.InsertStepBefore(LoopPhase::Update, interpolate, LoopStep::Starts))
        loop.InsertStep(LoopPhase::Update, std::move(interpolate));
}

// From here on the Register calls do nothing, while the Unregister calls still work, so components
// can leave during teardown but none can join.
void PhysicsWorld::OnShutdown() { _shuttingDown = true; }

// ------------------------------------------------------------------------------ settings

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    if (!Math::IsFinite(g)) {
        Log::Error("Physics.gravity: ({}, {}, {}) is not a finite vector; keeping the old gravity", g.x, g.y, g.z);
        return;
    }
    _settings.gravity = g;
    _sim->GetWorld().setGravity(ToBt(g));
    // The engine only updates awake bodies; sleeping ones would wake up under the old gravity.
    for (BodyState* b : _bodies)
        if (b->body && b->owner->UseGravity() && !b->body->isStaticOrKinematicObject()) {
            b->body->setGravity(ToBt(g));
            b->body->activate(true);
        }
}

void PhysicsWorld::SetKillHeight(float y) {
    if (std::isnan(y)) {
        Log::Error("Physics.killHeight: not a number; keeping {}", _settings.killHeight);
        return;
    }
    _settings.killHeight = y;
}

void PhysicsWorld::SetWorldBounds(float halfSize) {
    // NaN fails the negated comparison too. Infinity is refused because RayEnds derives the length
    // of unlimited rays from this value and needs a finite end point.
    if (!(halfSize > 0) || !std::isfinite(halfSize)) {
        Log::Error("Physics.worldBounds: {} must be a positive number; keeping {}", halfSize, _settings.worldBounds);
        return;
    }
    _settings.worldBounds = halfSize;
}

void PhysicsWorld::SetSolverIterations(int iterations) {
    if (iterations < 1 || iterations > 255) {
        Log::Error("Physics.solverIterations: {} must be in 1..255; keeping {}", iterations,
                   _settings.solverIterations);
        return;
    }
    _settings.solverIterations = iterations;
    _sim->GetWorld().getSolverInfo().m_numIterations = iterations;
}

// ------------------------------------------------------------------------------ registration

void PhysicsWorld::Register(Rigidbody& rb) {
    // Nothing is built here: the body gets its place in the lists and is queued, and the next
    // Flush creates it from the state its object has by then.
    if (_shuttingDown) return;
    BodyState& b = *Access::State(rb);
    if (b.world) return;
    b.owner = &rb;
    b.transform = rb.GetTransform();
    b.gameObject = rb.GetGameObject();
    b.world = this;
    // The index is the body's place in both _bodies and _bodyInWorld. The two vectors run in
    // parallel, so they are pushed, swapped and popped together.
    b.index = static_cast<int>(_bodies.size());
    _bodies.push_back(&b);
    _bodyInWorld.push_back(b.inWorld ? 1 : 0);
    // A body that was frozen by the guard before it left comes back unfrozen and may report again.
    b.guardFrozen = false;
    b.guardReported = false;
    MarkDirty(b);
    // The interpolation order is handed out here, which is why bodies that register earlier are
    // written earlier.
    if (rb.Interpolation() != RigidbodyInterpolation::None) SetInterpolating(b, true);
    // Colliders already in the world below this object may now belong to it.
    // (A bot's bump body comes and goes with every knock-down: the list is kept, not made.)
    _colliderScratch.clear();
    rb.GetGameObject()->GetComponentsInChildren(_colliderScratch);
    // Colliders that are not registered yet are passed over, as they queue their own attachment
    // when they register.
    for (Collider* c : _colliderScratch)
        if (ColliderState* st = Access::State(*c); st->registered) MarkAttachmentChanged(*st);
    // Joints registered before this body may have been waiting for it, either as the body on their
    // own object or as the connected one. The null check skips the holes left by Unregister.
    for (JointState* j : _joints)
        if (j && (j->owner->GetGameObject() == rb.GetGameObject() || j->owner->ConnectedBody() == &rb)) MarkDirty(*j);
}

// Takes the body out and leaves its colliders in the world as static ones until Flush finds
// another body above them. The Bullet body is kept in the state for a later return, while all list
// entries that point to the state are removed.
void PhysicsWorld::Unregister(Rigidbody& rb) {
    BodyState& b = *Access::State(rb);
    if (b.world != this) return;
    // Gather receives this number with the contacts. It goes up wherever a collider or body leaves
    // or changes owner, so contacts from before can be told from those after.
    ++_contactEpoch;
    // Has to run before the lists are cleared, as it walks b.joints and b.triggers to take those
    // objects out as well.
    RemoveFromWorld(b);
    // The joints stay registered and are queued, so the next Flush drops or suspends them. Their
    // back references are cleared here because b.joints is emptied below, and Unlist would
    // otherwise go through a body that has left.
    for (JointState* j : b.joints) {
        MarkDirty(*j);
        for (BodyState*& listed : j->listedOn)
            if (listed == &b) listed = nullptr;
    }
    b.joints.clear();
    // The owner pointers are cleared before MarkDirty, which would otherwise queue the departing
    // body in place of the collider. The pending attachment lets Flush hand the collider to a body
    // further up the hierarchy, if there is one.
    auto release = [&](std::vector<ColliderState*>& list) {
        for (ColliderState* c : list) {
            RemoveFromWorld(*c);
            c->attached = nullptr;
            c->attachedState = nullptr;
            c->childIndex = -1;
            _statics.push_back(c);
            MarkAttachmentChanged(*c);
            MarkDirty(*c);
        }
        list.clear();
    };
    release(b.attachedSolids);
    release(b.triggers);
    b.solids.clear();
    if (b.body) {
        // A body that comes back starts from rest.
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.body->clearForces();
    }
    // Swap with the last entry, so removal costs the same at any place. Taking B out of [A, B, C,
    // D] puts D into slot 1 with index 1 and leaves [A, D, C]. If the body is itself the last one
    // it is assigned to itself, which is why its index is reset only afterwards.
    const size_t i = static_cast<size_t>(b.index);
    _bodies[i] = _bodies.back();
    _bodies[i]->index = b.index;
    _bodies.pop_back();
    _bodyInWorld[i] = _bodyInWorld.back();
    _bodyInWorld.pop_back();
    b.index = -1;
    // These queues hold plain pointers, and the state may be destroyed after this call, so the
    // body must not stay in a single one of them.
    EraseValue(_dirtyBodies, &b);
    EraseValue(_moved, &b);
    EraseValue(_kinematicMoved, &b);
    if (b.kinematicAwake) EraseValue(_awakeKinematic, &b);
    b.kinematicAwake = false;
    b.stirred = false;
    SetInterpolating(b, false);
    b.queuedDirty = false;
    b.moved = false;
    b.hasTarget = false;
    b.world = nullptr;
}

// A collider starts out as static and with its attachment open. Flush settles attachments before
// it builds static colliders, so one that sits below a body joins that body without entering the
// world as a static object first.
void PhysicsWorld::Register(Collider& collider) {
    if (_shuttingDown) return;
    ColliderState& c = *Access::State(collider);
    if (c.registered) return;
    c.owner = &collider;
    c.transform = collider.GetTransform();
    c.gameObject = collider.GetGameObject();
    c.world = this;
    c.registered = true;
    // Serials count up and are not handed out again when a collider leaves, unlike the index,
    // which changes when another collider is removed.
    c.serial = _nextSerial++;
    c.index = static_cast<int>(_colliders.size());
    _colliders.push_back(&c);
    _statics.push_back(&c);
    c.shapeDirty = true;
    c.badShapeReported = false;
    RefreshFilter(c);
    MarkAttachmentChanged(c);
    MarkDirty(c);
}

void PhysicsWorld::Unregister(Collider& collider) {
    ColliderState& c = *Access::State(collider);
    if (!c.registered || c.world != this) return;
    // Detach still sees the collider as registered, so it puts it back into _statics and into the
    // dirty queue. The erasing below has to come after it, or those lists would keep a pointer to
    // a collider that has left.
    if (c.attachedState) Detach(c);
    RemoveFromWorld(c);
    const size_t i = static_cast<size_t>(c.index);
    _colliders[i] = _colliders.back();
    _colliders[i]->index = c.index;
    _colliders.pop_back();
    c.index = -1;
    EraseValue(_statics, &c);
    EraseValue(_pendingAttach, &c);
    EraseValue(_dirtyColliders, &c);
    c.pendingAttach = false;
    c.queuedDirty = false;
    c.registered = false;
    c.world = nullptr;
    ++_contactEpoch;
}

// Both bodies may still be missing at this point. RebuildJoint looks for them at the next Flush,
// and a body that registers later queues the joint again.
void PhysicsWorld::Register(ConfigurableJoint& joint) {
    if (_shuttingDown) return;
    JointState& j = *Access::State(joint);
    if (j.registered) return;
    j.owner = &joint;
    j.world = this;
    j.registered = true;
    j.missingBodyReported = false;
    j.index = static_cast<int>(_joints.size());
    _joints.push_back(&j);
    MarkDirty(j);
}

void PhysicsWorld::Unregister(ConfigurableJoint& joint) {
    JointState& j = *Access::State(joint);
    if (!j.registered || j.world != this) return;
    RemoveFromWorld(j);
    Unlist(j);
    // Leaves a hole instead of moving the last joint in, so the indices and the order of the
    // others stay as they are. CompactJoints closes the holes before the next step uses the list.
    _joints[static_cast<size_t>(j.index)] = nullptr;
    j.index = -1;
    ++_jointHoles;
    if (j.queuedDirty) EraseValue(_dirtyJoints, &j);
    j.queuedDirty = false;
    j.registered = false;
    j.world = nullptr;
}

// Two flags with separate jobs: dirty says the body needs a rebuild, queuedDirty says it already
// has an entry in the queue. Marking a body many times between two flushes therefore costs one
// rebuild.
void PhysicsWorld::MarkDirty(BodyState& b) {
    b.dirty = true;
    _needsFlush = true;
    if (!b.queuedDirty) {
        b.queuedDirty = true;
        _dirtyBodies.push_back(&b);
    }
}

void PhysicsWorld::MarkDirty(ColliderState& c) {
    // An attached collider has no life of its own in the engine's terms: its shape, offset and
    // filter are part of the body, so the body is what gets rebuilt.
    if (c.attachedState) {
        MarkDirty(*c.attachedState);
        return;
    }
    c.dirty = true;
    _needsFlush = true;
    if (!c.queuedDirty) {
        c.queuedDirty = true;
        _dirtyColliders.push_back(&c);
    }
}

void PhysicsWorld::MarkDirty(JointState& j) {
    j.dirty = true;
    _needsFlush = true;
    if (!j.queuedDirty) {
        j.queuedDirty = true;
        _dirtyJoints.push_back(&j);
    }
}

void PhysicsWorld::MarkGeometryChanged(ColliderState& c) {
    // Tells the rebuild to make a new shape even though the scale is the same, and lets a shape
    // that was refused before report again.
    c.shapeDirty = true;
    c.badShapeReported = false;
    // A body holds the old shape; take it out now so nothing reaches the shape before rebuild.
    if (c.attachedState) RemoveFromWorld(*c.attachedState);
    MarkDirty(c);
}

// Just notes that the owner has to be looked up again. ResolveAttachment does that at the next
// Flush, when all bodies registered by then can be seen.
void PhysicsWorld::MarkAttachmentChanged(ColliderState& c) {
    _needsFlush = true;
    if (!c.pendingAttach) {
        c.pendingAttach = true;
        _pendingAttach.push_back(&c);
    }
}

// ------------------------------------------------------------------------------ building

void PhysicsWorld::Flush() {
    if (CollisionMatrix::Revision() != _matrixRevision) {
        // The matrix lives in the engine's broadphase filters: every object is added again.
        _matrixRevision = CollisionMatrix::Revision();
        // Colliders attached to a body are covered by their body; _statics holds the others, so
        // together the two loops reach them all.
        for (BodyState* b : _bodies) MarkDirty(*b);
        for (ColliderState* c : _statics) MarkDirty(*c);
    }
    if (!_needsFlush) return;
    // The order of the four loops matters. Attachments decide which body a collider is built into
    // and may queue further bodies; bodies must stand before joints, because RebuildJoint reads
    // their poses and needs them in the world. The loops use indices because a vector that grows
    // would invalidate iterators.
    for (size_t i = 0; i < _pendingAttach.size(); ++i) ResolveAttachment(*_pendingAttach[i]);
    _pendingAttach.clear();
    for (size_t i = 0; i < _dirtyBodies.size(); ++i) {
        BodyState& b = *_dirtyBodies[i];
        b.queuedDirty = false;
        // The flags are checked again since an entry can be out of date by the time its turn
        // comes.
        if (b.dirty && b.world == this) RebuildBody(b);
    }
    _dirtyBodies.clear();
    for (size_t i = 0; i < _dirtyColliders.size(); ++i) {
        ColliderState& c = *_dirtyColliders[i];
        c.queuedDirty = false;
        // A collider that was queued as static and then claimed by a body in the first loop is
        // skipped, as that body has already built it in.
        if (c.dirty && c.registered && !c.attachedState) RebuildStatic(c);
    }
    _dirtyColliders.clear();
    for (size_t i = 0; i < _dirtyJoints.size(); ++i) {
        JointState& j = *_dirtyJoints[i];
        j.queuedDirty = false;
        if (j.dirty && j.registered) RebuildJoint(j);
    }
    _dirtyJoints.clear();
    // Rebuilding queues follow-up work (joints of rebuilt bodies) that the loops above have done.
    _needsFlush = false;
    // Set for any flush that did work, so the next query refreshes the bounding boxes before it
    // searches them.
    _aabbsStale = true;
}

// Brings the engine up to date for a query. Pending rebuilds are flushed in either case;
// Transforms moved by code since the last sync are picked up only with autoSyncTransforms on, as
// comparing them all has a cost.
void PhysicsWorld::PrepareQuery() {
    if (_settings.autoSyncTransforms) SyncTransforms();
    else Flush();
    if (_aabbsStale) {
        // Bodies moved in the last step (or by code) still have the boxes from before it.
        _sim->GetWorld().updateAabbs();
        _aabbsStale = false;
    }
}

void PhysicsWorld::ResolveAttachment(ColliderState& c) {
    c.pendingAttach = false;
    if (!c.registered) return;
    Rigidbody* nearest = nullptr;
    // Walks from the collider's own object towards the root and stops at the first body registered
    // in this world. A collider below a limb that has a body belongs to the limb, even if the
    // character's root has one too; a body that is not registered here is passed over and the
    // search goes on upwards.
    for (Transform* t = c.transform; t && !nearest; t = t->Parent())
        for (Component* comp : t->GetGameObject()->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp)) {
                if (BodyState* s = Access::State(*rb); s && s->world == this) {
                    nearest = rb;
                    break;
                }
            }
    // A part that moved within the same body ends here. Its new offset is taken up by the rebuild
    // that the caller queued separately.
    if (nearest == c.attached) return;
    if (c.attachedState) Detach(c);
    if (nearest) Attach(c, nearest);
}

void PhysicsWorld::Attach(ColliderState& c, Rigidbody* body) {
    BodyState& b = *Access::State(*body);
    ++_contactEpoch;
    // The collider may still be in the world as a static object. Left there, it would collide with
    // the very body it is about to become part of.
    RemoveFromWorld(c);
    EraseValue(_statics, &c);
    c.attached = body;
    c.attachedState = &b;
    // The trigger flag is read once to pick the list. Solids become part of the body's shape,
    // while triggers keep collision objects of their own that are carried along.
    if (c.owner->IsTrigger()) b.triggers.push_back(&c);
    else b.attachedSolids.push_back(&c);
    MarkDirty(b);
}

void PhysicsWorld::Detach(ColliderState& c) {
    BodyState& b = *c.attachedState;
    ++_contactEpoch;
    // The body leaves the world before the collider is taken off its lists, because it may be
    // using the collider's shape directly or through its compound.
    RemoveFromWorld(b);
    RemoveFromWorld(c);
    EraseValue(b.attachedSolids, &c);
    EraseValue(b.solids, &c);
    EraseValue(b.triggers, &c);
    c.attached = nullptr;
    c.attachedState = nullptr;
    c.childIndex = -1;
    MarkDirty(b);
    // Static until something else claims it.
    if (c.registered) {
        _statics.push_back(&c);
        MarkDirty(c);
    }
}

// Takes the body, its joints and its triggers out and makes it let go of all collider shapes. It
// can be called for a body that is not in the world; the clean-up after the first block still runs
// then.
void PhysicsWorld::RemoveFromWorld(BodyState& b) {
    if (b.inWorld) {
        // Constraints go first because Bullet's hold references to their bodies. Marking them
        // dirty brings them back at the next Flush, after the body has been rebuilt.
        for (JointState* j : b.joints) {
            RemoveFromWorld(*j);
            MarkDirty(*j);
        }
        _sim->GetWorld().removeRigidBody(b.body.get());
        b.inWorld = false;
        if (b.world == this && b.index >= 0) _bodyInWorld[static_cast<size_t>(b.index)] = 0;
    }
    for (ColliderState* t : b.triggers) RemoveFromWorld(*t);
    if (b.body) {
        // The Bullet body lives on and keeps a raw shape pointer. Pointing it at the empty shape
        // lets the compound be destroyed below and collider shapes be rebuilt without leaving it a
        // dangling one.
        b.body->setCollisionShape(&b.emptyShape);
        b.body->setUserIndex3(-1);
    }
    b.single = nullptr;
    b.compound.reset();
    if (b.mixed) {
        // The dispatcher's count goes down once per body, as the flag is cleared with it.
        --_sim->Dispatcher().mixedBodies;
        b.mixed = false;
    }
}

void PhysicsWorld::RemoveFromWorld(ColliderState& c) {
    if (!c.inWorld) return;
    _sim->GetWorld().removeCollisionObject(c.object.get());
    c.inWorld = false;
}

void PhysicsWorld::RemoveFromWorld(JointState& j) {
    if (j.inWorld) {
        _sim->GetWorld().removeConstraint(j.constraint.get());
        j.inWorld = false;
    }
    // The constraint is destroyed rather than kept, since its frames depend on the centres of mass
    // of bodies that may be about to change.
    j.constraint.reset();
}

// Builds the body anew from its Transform, its settings and its attached colliders. Three frames
// are in play: the pivot is the object's pose without scale, comLocal leads from the pivot to the
// centre of mass, and the pose Bullet works with is pivot * comLocal. The Bullet body itself is
// reused, so a dynamic one keeps its velocity across a rebuild.
void PhysicsWorld::RebuildBody(BodyState& b) {
    RemoveFromWorld(b);
    b.dirty = false;
    Rigidbody& rb = *b.owner;
    Transform* t = rb.GetTransform();
    glm::vec3 position = t->Position();
    glm::quat rotation = t->Rotation();
    if (!Math::IsFinite(position) || !Math::IsFinite(rotation)) {
        if (!b.guardReported)
            Log::Error("Rigidbody on '{}': its Transform is not a finite pose; the body waits at the origin",
                       t->Path());
        b.guardReported = true;
        position = glm::vec3(0);
        rotation = glm::quat(1, 0, 0, 0);
    }
    const btTransform pivot = ToBt(position, glm::normalize(rotation));
    const btTransform pivotInverse = pivot.inverse();
    b.scale = t->LossyScale();

    float mass = rb.Mass();
    if (!(mass > 0) || !std::isfinite(mass)) {
        if (!b.badMassReported)
            Log::Error("Rigidbody on '{}': mass {} must be a positive number; using 1", t->Path(), mass);
        b.badMassReported = true;
        mass = 1;
    }
    // A body frozen by the guard is built as kinematic, so forces and gravity cannot move it until
    // ReleaseGuard clears the flag.
    const bool kinematic = rb.IsKinematic() || b.guardFrozen;

    // The parts of the shape.
    b.solids.clear();
    float totalVolume = 0;
    btVector3 weighted(0, 0, 0);
    for (ColliderState* c : b.attachedSolids) {
        c->childIndex = -1;
        Transform* ct = c->transform;
        const glm::vec3 scale = ct->LossyScale();
        // Shapes are expensive to make and do not depend on the pose, so they are kept unless the
        // geometry was marked or the world scale differs.
        if (c->shapeDirty || ScaleChanged(scale, c->scale)) {
            c->scale = scale;
            ShapeFactory::Build(*c, scale);
            c->shapeDirty = false;
        }
        RefreshFilter(*c);
        if (!c->shape) continue;
        if (c->shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE && !kinematic) {
            if (!c->badShapeReported)
                Log::Error(
                    "MeshCollider on '{}': a triangle mesh cannot move with the dynamic body of '{}'; the "
                    "collider is left out (make the body kinematic or use boxes, spheres and capsules)",
                    ct->Path(), t->Path());
            c->badShapeReported = true;
            continue;
        }
        // From the inside out: the shape's offset on its collider, the collider's world pose, then
        // back into the body's frame. With the body at x = 10 and the collider at x = 12 the part
        // sits at x = 2.
        c->localToPivot = pivotInverse * WorldPose(*ct) * c->shapeOffset;
        c->childIndex = static_cast<int>(b.solids.size());
        b.solids.push_back(c);
        totalVolume += c->volume;
        // Sum of part centres times volume, divided by the total below: volumes 1 and 3 at x = 0
        // and x = 4 put the centre of mass at 12 / 4 = 3.
        weighted += c->localToPivot.getOrigin() * c->volume;
    }

    btCollisionShape* shape = &b.emptyShape;
    btVector3 inertia(mass, mass, mass);  // no shape to measure: a plain unit tensor scaled by mass
    const bool customCom = Access::HasCustomCenterOfMass(rb);
    const btVector3 customOrigin = ToBt(Access::CustomCenterOfMass(rb));
    // Without solids the centre of mass falls on the pivot unless the owner set one.
    if (b.solids.empty()) {
        b.comLocal = btTransform(btQuaternion::getIdentity(), customCom ? customOrigin : btVector3(0, 0, 0));
    } else if (b.solids.size() == 1 && !customCom) {
        // One shape: simulate it directly, no compound in between.
        shape = b.solids[0]->shape.get();
        // The body's frame becomes the shape's own, offset and rotation included. For a pivot at y
        // = 5 and a shape one unit above it, Bullet sees a body at y = 6. A custom centre of mass
        // rules this out, because the shape could not then be placed off the body's origin.
        b.comLocal = b.solids[0]->localToPivot;
        inertia = ShapeFactory::Inertia(*shape, mass);
    } else {
        btVector3 com(0, 0, 0);
        if (customCom) com = customOrigin;
        else if (totalVolume > 0) com = weighted / totalVolume;
        else {
            // Shapes that report no volume cannot be weighted, so the centres are averaged evenly.
            for (ColliderState* c : b.solids) com += c->localToPivot.getOrigin();
            com /= static_cast<btScalar>(b.solids.size());
        }
        b.comLocal = btTransform(btQuaternion::getIdentity(), com);
        // Few parts: a plain list beats the compound's own tree.
        b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8, static_cast<int>(b.solids.size()));
        inertia.setZero();
        const btTransform comInverse = b.comLocal.inverse();
        for (ColliderState* c : b.solids) {
            // Parts are stored relative to the centre of mass, because Bullet turns a body about
            // the origin of its shape.
            const btTransform child = comInverse * c->localToPivot;
            b.compound->addChildShape(child, c->shape.get());
            // Mass is shared out by volume, as if all parts had one density: with mass 8, parts of
            // volume 1 and 3 get 2 and 6.
            const float share =
                totalVolume > 0 ? mass * c->volume / totalVolume : mass / static_cast<float>(b.solids.size());
            // Rotate the part's principal inertia into the body frame (diagonal kept) and move it
            // to the centre of mass.
            const btVector3 local = ShapeFactory::Inertia(*c->shape, share);
            const btMatrix3x3& r = child.getBasis();
            const btVector3 d = child.getOrigin();
            // The inner loop is the diagonal of R * I * R^T. The second term is the parallel axis
            // theorem: a share of 2 at d = (3, 0, 0) adds nothing about x and 2 * 9 = 18 about y
            // and z.
            for (int i = 0; i < 3; ++i) {
                btScalar v = 0;
                for (int k = 0; k < 3; ++k) v += r[i][k] * r[i][k] * local[k];
                inertia[i] += v + share * (d.length2() - d[i] * d[i]);
            }
        }
        shape = b.compound.get();
        // Compared with the first part, a single difference in group, mask or material makes the
        // body mixed, since one setting for the whole body no longer fits all its parts.
        const ColliderState* first = b.solids[0];
        for (const ColliderState* c : b.solids)
            if (c->group != first->group || c->mask != first->mask || c->material != first->material) b.mixed = true;
    }
    // Bullet takes a zero inertia component to mean that the body cannot turn about that axis, so
    // the values are kept slightly above zero in proportion to the mass.
    for (int i = 0; i < 3; ++i) inertia[i] = std::max(inertia[i], btScalar(1e-5) * mass);
    b.comLocalInverse = b.comLocal.inverse();
    // Lets WriteBack skip a matrix product for bodies whose pivot and centre of mass coincide.
    // Both transforms are then set to the exact identity, so the skipped product and the
    // calculated one agree.
    b.comIsIdentity = b.comLocal.getOrigin().fuzzyZero() && b.comLocal.getRotation() == btQuaternion::getIdentity();
    if (b.comIsIdentity) b.comLocal = b.comLocalInverse = btTransform::getIdentity();
    b.inertia = inertia;

    // The broadphase sees one box for the whole body, so it gets the bits of all parts together:
    // layers 3 and 5 give the group 8 + 32 = 40. With collision detection off both values stay 0
    // and no layer can match.
    uint32_t group = 0, mask = 0;
    if (rb.DetectCollisions())
        for (const ColliderState* c : b.solids) {
            group |= c->group;
            mask |= c->mask;
        }
    b.group = static_cast<int>(group);
    b.mask = static_cast<int>(mask);

    b.bulletMass = kinematic ? 0.0f : mass;
    const btTransform pose = pivot * b.comLocal;
    // Has to be set before the body is made, as btRigidBody reads its motion state during
    // construction.
    b.motion.pose = pose;
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(b.bulletMass, &b.motion, shape,
                                                      kinematic ? btVector3(0, 0, 0) : inertia);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b);
        b.body->setUserIndex(LinkBody);
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(b.bulletMass, kinematic ? btVector3(0, 0, 0) : inertia);
    }
    // setMassProps changes the static flag by itself according to the mass, so both flags are
    // cleared and set again after it.
    int flags =
        b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    // Bullet derives the world inertia from the rotation and the local values, both of which may
    // just have changed.
    b.body->updateInertiaTensor();
    if (kinematic) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    // Comes before addRigidBody, which looks at the gravity flag set in there when it decides
    // whether to give the body the world's gravity.
    ApplyBodySettings(b);
    SetPivot(b, pivot);
    // While the body is frozen, the pose chosen by Guard stays the one to return to.
    if (!b.guardFrozen) b.lastGoodPivot = pivot;
    // Equal previous and current poses keep Interpolate from blending across the rebuild.
    b.prevPosition = b.curPosition = position;
    b.prevRotation = b.curRotation = rotation;

    b.single = b.solids.size() == 1 ? b.solids[0] : nullptr;
    // The serial names the collider hit when the whole body is a single shape; -1 stands for a
    // body without one.
    b.body->setUserIndex3(b.single ? static_cast<int>(b.single->serial) : -1);
    if (kinematic && b.solids.empty() && b.triggers.empty()) {
        // Nothing to touch and nothing that moves it but its Transform (a bot's ragdoll limb while
        // the bot is animated): it stays out of the simulation, and its joints with it, until a
        // shape comes back or it turns dynamic. Each such body would otherwise cost a box update
        // and its joints a solver row every step.
        if (b.mixed) {
            --_sim->Dispatcher().mixedBodies;
            b.mixed = false;
        }
        b.allOnObject = true;
        b.objectLayer = b.gameObject->Layer();
        // Even outside the simulation the versions are recorded, so the state matches the
        // Transform it was built from.
        RecordVersions(b);
        for (JointState* j : b.joints) MarkDirty(*j);
        return;
    }
    _sim->GetWorld().addRigidBody(b.body.get(), b.group, b.mask);
    b.inWorld = true;
    _bodyInWorld[static_cast<size_t>(b.index)] = 1;
    if (kinematic) {
        // Set here as well as in StirKinematic, which returns early for a body still on the awake
        // list from before the rebuild.
        b.body->forceActivationState(DISABLE_DEACTIVATION);
        StirKinematic(b);
    } else {
        b.body->forceActivationState(ACTIVE_TAG);
        b.body->setDeactivationTime(0);
    }
    // Counted once the body is in the world. RemoveFromWorld takes it off again and clears the
    // flag, so the count does not drift over repeated rebuilds.
    if (b.mixed) ++_sim->Dispatcher().mixedBodies;

    for (ColliderState* c : b.triggers) {
        Transform* ct = c->transform;
        const glm::vec3 scale = ct->LossyScale();
        if (c->shapeDirty || ScaleChanged(scale, c->scale)) {
            c->scale = scale;
            ShapeFactory::Build(*c, scale);
            c->shapeDirty = false;
        }
        RefreshFilter(*c);
        // Triggers are placed relative to the pivot, not the centre of mass, and RebuildOwnObject
        // reads that pivot, so this loop has to follow SetPivot.
        c->localToPivot = pivotInverse * WorldPose(*ct) * c->shapeOffset;
        RebuildOwnObject(*c);
    }
    b.allOnObject = true;
    // If all parts sit on the body's object, SyncBodies can check one layer and one version
    // instead of walking the lists.
    for (const ColliderState* c : b.attachedSolids) b.allOnObject = b.allOnObject && SameObject(*c, b);
    for (const ColliderState* c : b.triggers) b.allOnObject = b.allOnObject && SameObject(*c, b);
    b.objectLayer = b.gameObject->Layer();
    RecordVersions(b);
    for (JointState* j : b.joints) MarkDirty(*j);
    _aabbsStale = true;
}

// Copies everything that can change without a new shape or mass. It is shared by RebuildBody, by
// RefreshSettings and by Simulate when the step length changes.
void PhysicsWorld::ApplyBodySettings(BodyState& b) {
    Rigidbody& rb = *b.owner;
    btRigidBody& body = *b.body;
    b.maxLinearVelocity = rb.MaxLinearVelocity();
    b.maxAngularVelocity = rb.MaxAngularVelocity();
    // Kept away from zero because DampingFor divides by it.
    const float dt = std::max(_lastDt, 1e-4f);
    body.setDamping(DampingFor(rb.Drag(), dt), DampingFor(rb.AngularDrag(), dt));
    b.dampingStep = dt;
    const RigidbodyConstraints c = rb.Constraints();
    // Bullet multiplies velocity changes by these factors axis by axis, so 0 freezes an axis and 1
    // leaves it free.
    body.setLinearFactor(btVector3(HasAny(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                   HasAny(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                   HasAny(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3(HasAny(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                    HasAny(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                    HasAny(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    if (rb.UseGravity()) {
        // The flag and the body's own gravity have to agree: without the flag Bullet would write
        // the world's gravity into the body again when it is added.
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(_settings.gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    if (rb.GetCollisionDetectionMode() == CollisionDetectionMode::Continuous && !b.solids.empty()) {
        btVector3 mn, mx;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 size = mx - mn;
        // Half the thinnest side of the box: a shape of 0.2 x 1 x 1 gives 0.1, so Bullet sweeps it
        // when it moves more than 0.1 in a step, with a sphere of radius 0.06. A sphere smaller
        // than the shape keeps it from catching on surfaces the body merely slides along.
        const float half = 0.5f * std::min({size.x(), size.y(), size.z()});
        body.setCcdMotionThreshold(half);
        body.setCcdSweptSphereRadius(0.6f * half);
    } else {
        // A threshold of 0 turns the sweep off.
        body.setCcdMotionThreshold(0);
    }
    body.setSleepingThresholds(_settings.sleepLinearThreshold, _settings.sleepAngularThreshold);
    // Bullet holds one friction and one restitution per body, so the first solid supplies them.
    // Parts with other materials are what the mixed flag stands for.
    const PhysicMaterial& m = b.solids.empty() ? PhysicMaterial::Default() : *b.solids[0]->material;
    ApplyMaterial(body, m);
}

void PhysicsWorld::RefreshSettings(BodyState& b) {
    // A dirty body is about to be rebuilt, and the rebuild applies the settings anyway.
    if (!b.body || b.dirty) return;
    ApplyBodySettings(b);
    // A sleeping body would not show the effect of new drag, limits or gravity until something
    // touched it.
    if (!b.body->isStaticOrKinematicObject()) b.body->activate(true);
}

// Gives a static collider or a trigger its own collision object. The object is made once and
// reused, but it is taken out and added again, because the filter bits are handed over when it is
// added.
void PhysicsWorld::RebuildOwnObject(ColliderState& c) {
    RemoveFromWorld(c);
    // Reached when no shape could be built; the collider stays registered but out of the world.
    if (!c.shape) return;
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserPointer(&c);
        c.object->setUserIndex(LinkCollider);
    }
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    int flags = 0;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (!c.attachedState) flags |= btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    o.setUserIndex3(static_cast<int>(c.serial));
    // An attached trigger follows the body's pivot rather than its own Transform, so it stays
    // aligned with the simulated pose while interpolation shows another one.
    o.setWorldTransform(c.attachedState ? c.attachedState->pivot * c.localToPivot
                                        : WorldPose(*c.transform) * c.shapeOffset);
    ApplyMaterial(o, *c.material);
    const bool collides = !c.attached || c.attached->DetectCollisions();
    _sim->GetWorld().addCollisionObject(&o, collides ? static_cast<int>(c.group) : 0,
                                        collides ? static_cast<int>(c.mask) : 0);
    // Triggers that ride on a body are checked every step; static shapes only against awake bodies.
    o.forceActivationState(c.attachedState ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.inWorld = true;
}

void PhysicsWorld::RebuildStatic(ColliderState& c) {
    c.dirty = false;
    Transform* t = c.transform;
    const glm::vec3 scale = t->LossyScale();
    if (c.shapeDirty || ScaleChanged(scale, c.scale)) {
        c.scale = scale;
        ShapeFactory::Build(c, scale);
        c.shapeDirty = false;
    }
    RefreshFilter(c);
    // Without a body there is no pivot to be relative to.
    c.localToPivot = btTransform::getIdentity();
    const glm::vec3 p = t->Position();
    if (!Math::IsFinite(p) || !Math::IsFinite(t->Rotation())) {
        if (!c.badShapeReported)
            Log::Error("{} on '{}': its Transform is not a finite pose; the collider is left out", c.owner->TypeName(),
                       t->Path());
        c.badShapeReported = true;
        RemoveFromWorld(c);
    } else {
        RebuildOwnObject(c);
    }
    // Recorded even when the collider was left out. SyncStaticColliders then leaves it alone until
    // its Transform changes, which is the moment worth trying again.
    c.seenVersion = t->Version();
    _aabbsStale = true;
}

// For parts on other objects the stored number is the distance between the part's version and the
// body's. If the body moves and raises both, say from 10 and 14 to 11 and 15, the distance stays
// 4; a part that moves by itself changes it. Unsigned arithmetic keeps the distance right when a
// version wraps around.
void PhysicsWorld::RecordVersions(BodyState& b) {
    const uint32_t v = b.transform->Version();
    b.seenVersion = v;
    if (b.allOnObject) return;
    for (ColliderState* c : b.attachedSolids)
        if (!SameObject(*c, b)) c->seenVersion = c->transform->Version() - v;
    for (ColliderState* c : b.triggers)
        if (!SameObject(*c, b)) c->seenVersion = c->transform->Version() - v;
}

void PhysicsWorld::MoveTriggers(BodyState& b) {
    for (ColliderState* c : b.triggers)
        if (c->inWorld) c->object->setWorldTransform(b.pivot * c->localToPivot);
}

// Starts afresh whether or not the body was interpolating: it is taken off the pending list and,
// if switched on, put back with a new place at the end of the order.
void PhysicsWorld::SetInterpolating(BodyState& b, bool on) {
    if (b.interpolationPending) EraseValue(_interpolationPending, &b);
    b.interpolationPending = false;
    b.interpolates = false;
    b.shownAtRest = false;
    if (!on || b.world != this) return;
    b.interpolates = true;
    b.interpolationOrder = ++_interpolationSerial;
    NeedsInterpolation(b);
}

// Puts a body on the list once. A body that comes in behind one with a higher order number breaks
// the sorting, and noting that here spares Interpolate a sort in the usual case.
void PhysicsWorld::NeedsInterpolation(BodyState& b) {
    if (b.interpolationPending) return;
    b.interpolationPending = true;
    if (!_interpolationPending.empty() && _interpolationPending.back()->interpolationOrder > b.interpolationOrder)
        _interpolationPendingSorted = false;
    _interpolationPending.push_back(&b);
}

void PhysicsWorld::RebuildJoint(JointState& j) {
    RemoveFromWorld(j);
    j.dirty = false;
    ConfigurableJoint& cj = *j.owner;
    Transform* t = cj.GetTransform();
    Rigidbody* a = cj.GetComponent<Rigidbody>();
    // The connected body may have changed since the last build, so the joint is taken off both old
    // bodies before it is listed again.
    Unlist(j);
    j.bodyA = nullptr;
    j.bodyB = nullptr;
    if (!a) {
        if (!j.missingBodyReported)
            Log::Error("ConfigurableJoint on '{}' needs a Rigidbody on the same object; the joint does nothing",
                       t->Path());
        j.missingBodyReported = true;
        return;
    }
    Rigidbody* other = cj.ConnectedBody();
    if (other == a) {
        if (!j.missingBodyReported)
            Log::Error("ConfigurableJoint on '{}' is connected to its own body; the joint does nothing", t->Path());
        j.missingBodyReported = true;
        return;
    }
    BodyState* sa = Access::State(*a);
    BodyState* sb = other ? Access::State(*other) : nullptr;
    // Both ends list the joint, so either one being rebuilt or removed brings the joint along.
    if (sa->world == this) {
        sa->joints.push_back(&j);
        j.listedOn[0] = sa;
    }
    if (sb && sb->world == this) {
        sb->joints.push_back(&j);
        j.listedOn[1] = sb;
    }
    // A body that is switched off (a ragdoll limb at rest) holds the joint back until it returns.
    if (!sa->inWorld || (sb && !sb->inWorld)) return;

    const btTransform pivotB = sb ? sb->pivot : btTransform::getIdentity();
    // The frames are measured once and kept across rebuilds. Measuring them again would take the
    // pose at that moment, sagging or bent, as the new rest pose.
    if (!j.framesValid) {
        glm::vec3 axis = Math::SafeNormalize(t->TransformDirection(cj.Axis()));
        if (glm::length(axis) < 0.5f) axis = t->Right();
        glm::vec3 secondary = t->TransformDirection(cj.SecondaryAxis());
        // Removes the part that runs along the first axis, so the two are at right angles even if
        // the settings are not.
        secondary = Math::SafeNormalize(secondary - axis * glm::dot(secondary, axis));
        // The secondary axis was parallel to the first or zero. World up replaces it unless the
        // first axis is itself nearly vertical, where the cross product would come out close to
        // zero, so x is used there.
        if (glm::length(secondary) < 0.5f)
            secondary = Math::SafeNormalize(
                glm::cross(axis, std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
        const glm::vec3 third = glm::cross(axis, secondary);
        // btMatrix3x3 takes its values row by row, so the three axes end up as its columns.
        const btMatrix3x3 basis(axis.x, secondary.x, third.x, axis.y, secondary.y, third.y, axis.z, secondary.z,
                                third.z);
        const btTransform jointWorld(basis, ToBt(t->TransformPoint(cj.Anchor())));
        j.frameInObjectA = sa->pivot.inverse() * jointWorld;
        j.frameInObjectB = pivotB.inverse() * jointWorld;
        // The rotation of the first body as seen from the second in the rest pose.
        // ApplyJointDrives measures the target rotation from here.
        j.restRotation = glm::inverse(Rot(pivotB)) * Rot(sa->pivot);
        j.framesValid = true;
    }
    // The engine wants the frames relative to each body's centre of mass.
    const btTransform frameA = sa->comLocalInverse * j.frameInObjectA;
    const btTransform frameB = sb ? sb->comLocalInverse * j.frameInObjectB : j.frameInObjectB;
    // Without a partner the joint holds on to the engine's fixed body, so its anchor stays where
    // it was measured however often the joint is rebuilt.
    btRigidBody& partner = sb ? *sb->body : btTypedConstraint::getFixedBody();
    j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*sa->body, partner, frameA, frameB, RO_XYZ);
    btGeneric6DofSpring2Constraint& c = *j.constraint;
    // Equal limits of zero lock the anchor points together; the three angular axes are set
    // separately below.
    c.setLinearLowerLimit(btVector3(0, 0, 0));
    c.setLinearUpperLimit(btVector3(0, 0, 0));
    // The default error correction lets a swinging limb drift centimetres off its socket.
    for (int axis = 0; axis < 3; ++axis) c.setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
    const float d2r = Math::Deg2Rad;
    const float low = cj.LowTwistLimit(), high = cj.HighTwistLimit();
    // Lower above upper leaves an axis free in the engine.
    if (high - low >= 360.0f) c.setLimit(3, 1, -1);
    else c.setLimit(3, std::min(low, high) * d2r, std::max(low, high) * d2r);
    // With X-then-Y-then-Z angles the middle (swing 1) axis must stay inside +-90 degrees.
    const float s1 = std::abs(cj.Swing1Limit()), s2 = std::abs(cj.Swing2Limit());
    if (s1 >= 180.0f) c.setLimit(4, 1, -1);
    else c.setLimit(4, -std::min(s1, 89.0f) * d2r, std::min(s1, 89.0f) * d2r);
    if (s2 >= 180.0f) c.setLimit(5, 1, -1);
    else c.setLimit(5, -s2 * d2r, s2 * d2r);
    // Bullet's second argument asks whether to disable collisions between the two bodies, hence
    // the negation.
    _sim->GetWorld().addConstraint(&c, !cj.EnableCollision());
    j.bodyA = a;
    j.bodyB = other;
    // Set last, after both body pointers, because ApplyJointDrives takes it as the sign that they
    // can be used.
    j.inWorld = true;
}

// ------------------------------------------------------------------------------ stepping

void PhysicsWorld::SyncTransforms() {
    // One global number tells whether any material was edited at all, so the colliders are walked
    // only after an edit.
    if (PhysicMaterial::GlobalRevision() != _materialRevision) {
        _materialRevision = PhysicMaterial::GlobalRevision();
        for (ColliderState* c : _colliders)
            if (MaterialChanged(*c)) MarkDirty(*c);
    }
    // The first Flush puts waiting bodies and colliders into the world, so the two sync passes
    // compare against finished objects. The second builds what those passes have marked, before
    // the step runs.
    Flush();
    SyncBodies();
    SyncStaticColliders();
    Flush();
}

void PhysicsWorld::SyncBodies() {
    for (size_t i = 0; i < _bodies.size(); ++i) {
        // Most bodies of a crowd are out of the simulation (limbs of animated bots): passed over
        // without reaching their states.
        if (!_bodyInWorld[i]) continue;
        BodyState& b = *_bodies[i];
        Transform* t = b.transform;
        const uint32_t v = t->Version();
        // WriteBack, Interpolate and Guard record the version after their own writes, so a
        // difference here comes from a move made elsewhere.
        if (v != b.seenVersion) {
            // Code moved the object (or an ancestor): the body follows it there.
            const glm::vec3 p = t->Position();
            const glm::quat r = t->Rotation();
            if (!Math::IsFinite(p) || !Math::IsFinite(r)) {
                if (!b.guardReported)
                    Log::Error(
                        "Rigidbody on '{}': its Transform was given a non-finite pose; the body stays where it was",
                        t->Path());
                b.guardReported = true;
                // Puts the last simulated pose back into the Transform, which would otherwise hand
                // its bad values to the children.
                t->SetPositionAndRotation(Pos(b.pivot), b.pivotRotation);
                RecordVersions(b);
            } else if (ScaleChanged(t->LossyScale(), b.scale)) {
                // The new scale needs new shapes, and the rebuild reads the pose as well, so there
                // is nothing left to do for this body here.
                MarkDirty(b);
                continue;
            } else {
                Teleport(b, p, r, false);
            }
        }
        if (b.allOnObject) {
            if (b.gameObject->Layer() != b.objectLayer) MarkDirty(b);
        } else {
            SyncParts(b, v);
        }
        // Bullet reads the motion state of an awake kinematic body at the start of a step and
        // derives the velocity from the distance covered, so bodies in its way are pushed instead
        // of jumped over. The target is dropped if the body is dynamic or frozen.
        if (b.hasTarget) {
            b.hasTarget = false;
            if (b.body->isKinematicObject() && !b.guardFrozen) {
                b.motion.pose = ToBt(b.targetPosition, b.targetRotation) * b.comLocal;
                // Several syncs can run before one step, for instance through queries. A later
                // target replaces the pose, but the body is listed once.
                if (!b.targetApplied) _kinematicMoved.push_back(&b);
                b.targetApplied = true;
                // Bullet does not read the motion state of a sleeping kinematic body, so without
                // this the target would have no effect.
                StirKinematic(b);
            }
        }
    }
}

void PhysicsWorld::SyncParts(BodyState& b, uint32_t version) {
    for (ColliderState* c : b.attachedSolids) {
        if (LayerChanged(*c)) MarkDirty(b);
        if (SameObject(*c, b)) continue;
        if (c->transform->Version() - version != c->seenVersion) {
            // A part moved within the body (or was moved out of it).
            MarkAttachmentChanged(*c);
            MarkDirty(b);
        }
    }
    for (ColliderState* c : b.triggers) {
        if (LayerChanged(*c)) MarkDirty(b);
        if (SameObject(*c, b)) continue;
        if (c->transform->Version() - version != c->seenVersion) {
            MarkAttachmentChanged(*c);
            MarkDirty(b);
        }
    }
}

void PhysicsWorld::SyncStaticColliders() {
    for (ColliderState* cp : _statics) {
        ColliderState& c = *cp;
        const GameObject* go = c.gameObject;
        // Objects marked static in the scene promise not to move.
        if (go->IsStatic() || c.dirty) continue;
        if (LayerChanged(c)) {
            MarkDirty(c);
            continue;
        }
        Transform* t = c.transform;
        const uint32_t v = t->Version();
        if (v == c.seenVersion) continue;
        c.seenVersion = v;
        MarkAttachmentChanged(c);  // it may have been moved under a body
        // A collider that was left out for a bad pose or shape gets another try each time its
        // Transform changes.
        if (ScaleChanged(t->LossyScale(), c.scale) || !c.inWorld) {
            MarkDirty(c);
            continue;
        }
        const glm::vec3 p = t->Position();
        const glm::quat r = t->Rotation();
        if (!Math::IsFinite(p) || !Math::IsFinite(r)) {
            // RebuildStatic finds the same bad pose, reports it and takes the collider out.
            MarkDirty(c);
            continue;
        }
        c.object->setWorldTransform(ToBt(p, glm::normalize(r)) * c.shapeOffset);
        // The box is refreshed right here for this one object, so a moved static collider does not
        // make the next query refresh all of them.
        _sim->GetWorld().updateSingleAabb(c.object.get());
    }
}

// Places the body at once, without sweeping through what lies between. SyncBodies passes
// writeTransform as false, as the Transform already holds the pose.
void PhysicsWorld::Teleport(BodyState& b, const glm::vec3& position, const glm::quat& rotation, bool writeTransform) {
    Transform* t = b.transform;
    if (writeTransform) t->SetPositionAndRotation(position, rotation);
    // Moving a frozen body is what releases it. It is queued for a rebuild and turns dynamic again
    // if its settings say so.
    if (b.guardFrozen) ReleaseGuard(b);
    if (!b.inWorld) {
        RecordVersions(b);
        return;
    }
    const btTransform pivot = ToBt(position, glm::normalize(rotation));
    const btTransform pose = pivot * b.comLocal;
    b.body->setWorldTransform(pose);
    // Bullet measures a kinematic body's velocity from this transform, so leaving it behind would
    // turn the jump into an enormous speed.
    b.body->setInterpolationWorldTransform(pose);
    b.motion.pose = pose;
    if (b.body->isKinematicObject()) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.hasTarget = false;
        StirKinematic(b);
    } else {
        b.body->activate(true);
    }
    SetPivot(b, pivot);
    b.lastGoodPivot = pivot;
    // Both poses are set so Interpolate does not slide the body across the jump.
    b.prevPosition = b.curPosition = position;
    b.prevRotation = b.curRotation = rotation;
    MoveTriggers(b);
    RecordVersions(b);
    _aabbsStale = true;
}

void PhysicsWorld::Unlist(JointState& j) {
    for (BodyState*& b : j.listedOn) {
        if (b) EraseValue(b->joints, &j);
        b = nullptr;
    }
}

// Closes the holes in one pass and keeps the order: [A, null, C] becomes [A, C], with C at index
// 1.
void PhysicsWorld::CompactJoints() {
    if (_jointHoles == 0) return;
    size_t kept = 0;
    for (JointState* j : _joints)
        if (j) {
            j->index = static_cast<int>(kept);
            _joints[kept++] = j;
        }
    _joints.resize(kept);
    _jointHoles = 0;
}

void PhysicsWorld::ApplyJointDrives(float dt) {
    // From here on the list has no null entries, which the loop below relies on.
    CompactJoints();
    for (JointState* j : _joints) {
        // Joints held back by a missing or inactive body have null pointers, so this test must
        // come before bodyA is used.
        if (!j->inWorld) continue;
        const JointDrive& drive = j->owner->AngularDrive();
        if (!drive.IsActive() || !std::isfinite(drive.spring) || !std::isfinite(drive.damper) || drive.spring < 0 ||
            drive.damper < 0 || std::isnan(drive.maximumForce))
            continue;  // content can write what the setter refuses; such a drive stays off
        BodyState* a = Access::State(*j->bodyA);
        BodyState* bs = j->bodyB ? Access::State(*j->bodyB) : nullptr;
        btRigidBody& ra = *a->body;
        const glm::quat qa = a->pivotRotation;
        const glm::quat qb = bs ? bs->pivotRotation : glm::quat(1, 0, 0, 0);
        // The pose of the first body as seen from the second, the same frame restRotation was
        // measured in.
        const glm::quat current = glm::inverse(qb) * qa;
        glm::quat target = j->owner->TargetRotation();
        target = Math::IsFinite(target) && glm::dot(target, target) > 1e-12f ? glm::normalize(target)
                                                                             : glm::quat(1, 0, 0, 0);
        const glm::quat desired = j->restRotation * target;
        // The rotation that leads from the current pose to the desired one, given in the second
        // body's frame; qb turns its axis into world space further down.
        glm::quat err = desired * glm::inverse(current);
        // A quaternion and its negative describe the same rotation. Taking the one with positive w
        // gives the shorter way round: 300 degrees one way becomes 60 degrees the other.
        if (err.w < 0) err = -err;
        const float s = std::sqrt(std::max(0.0f, 1.0f - err.w * err.w));
        const float angle = 2.0f * std::acos(std::clamp(err.w, -1.0f, 1.0f));
        // Close to zero error the axis cannot be told from rounding, so it is left at zero instead
        // of being divided by almost nothing.
        const glm::vec3 axis = s > 1e-6f ? glm::vec3(err.x, err.y, err.z) / s : glm::vec3(0);
        const btVector3 axisWorld = ToBt(qb * axis);
        btRigidBody* rbB = bs ? bs->body.get() : nullptr;
        const bool bMoves = rbB && !rbB->isStaticOrKinematicObject();
        const btVector3 relative = ra.getAngularVelocity() - (rbB ? rbB->getAngularVelocity() : btVector3(0, 0, 0));
        // Inertia the drive works against, along the error (or, at the target, along the spin).
        btVector3 dir = axisWorld;
        if (angle < 1e-4f) {
            // At the target and not turning, so there is nothing to correct and a sleeping pair is
            // left asleep.
            if (relative.length2() < 1e-12f) continue;
            dir = relative.normalized();
        }
        // Inverse inertias add up: two free bodies of inertia 1 about this direction give 2, so
        // the drive works against 0.5. A body that cannot move adds nothing, and if neither can
        // turn the joint is skipped.
        btScalar invInertia = ra.isStaticOrKinematicObject() ? 0 : dir.dot(ra.getInvInertiaTensorWorld() * dir);
        if (bMoves) invInertia += dir.dot(rbB->getInvInertiaTensorWorld() * dir);
        if (!(invInertia > 0)) continue;
        const float inertia = 1.0f / invInertia;
        // Implicit spring-damper: the torque that lands on the spring's state one step ahead, so
        // stiff puppet muscles stay stable at 50 Hz instead of overshooting.
        const float k = drive.spring, c = drive.damper;
        // With spring 100, damper 10, dt 0.02 and inertia 1 the divisor is 1 + 0.2 + 0.04 = 1.24,
        // so an error of 0.5 rad at rest gives 50 / 1.24 = 40.3 instead of 50. The smaller the
        // inertia, the larger the divisor, which keeps light limbs from being thrown past the
        // target.
        const float soften = 1.0f + (c * dt + k * dt * dt) / inertia;
        btVector3 torque = (axisWorld * (k * angle) - relative * (c + k * dt)) / soften;
        const float len = torque.length();
        // Scales the whole vector, so the direction stays the same. An infinite maximum means no
        // limit, as no finite length exceeds it.
        if (len > drive.maximumForce && len > 0) torque *= drive.maximumForce / len;
        if (!IsFinite(torque)) continue;  // a degenerate pose; never hand the solver a NaN
        if (!ra.isStaticOrKinematicObject()) {
            // applyTorque does not wake a sleeping body, so both are activated by hand. The second
            // one gets the opposite torque, which leaves the pair's total angular momentum
            // unchanged.
            ra.applyTorque(torque);
            ra.activate();
        }
        if (bMoves) {
            rbB->applyTorque(-torque);
            rbB->activate();
        }
    }
}

void PhysicsWorld::Simulate(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    // Changes made between the sync step and this one are built before the engine runs.
    Flush();
    if (std::abs(dt - _lastDt) > 1e-7f) {
        // Damping was calculated for the old step length and would slow bodies at a different rate
        // with the new one.
        _lastDt = dt;
        for (BodyState* b : _bodies)
            if (b->body) ApplyBodySettings(*b);
    }
    // Bullet clears applied torques after a step, so the drives have to be worked out anew before
    // each one, and after Flush has rebuilt the joints.
    ApplyJointDrives(dt);
    _inStep = true;
    _sim->Step(dt);
    _inStep = false;
    ++_steps;
    // Contacts first: they read the velocities bodies had before the step, which the write-back
    // then replaces with the ones the next step starts from.
    _contacts->Gather(_sim->Dispatcher(), _contactEpoch, _events);
    WriteBack();
    RestKinematics();
}

// Notes that a kinematic body was moved and wakes it if needed. The flag is set even when the body
// is already awake, since RestKinematics reads it after the step to decide who stays awake.
void PhysicsWorld::StirKinematic(BodyState& b) {
    if (!b.inWorld || !b.body->isKinematicObject()) return;
    b.stirred = true;
    if (b.kinematicAwake) return;
    b.kinematicAwake = true;
    b.body->forceActivationState(DISABLE_DEACTIVATION);
    _awakeKinematic.push_back(&b);
}

// The engine lets an awake kinematic body wake whatever it touches at every step, so a bot
// standing still among props would keep them, and every prop resting on those, awake for good.
// A kinematic body that was not moved for a whole step goes to sleep like the level's static
// shapes: the bodies it touches still collide with it, and settle. Its velocity is already zero
// (the engine measured no motion over that step); moving it again wakes it before the next step.
void PhysicsWorld::RestKinematics() {
    size_t kept = 0;
    for (BodyState* b : _awakeKinematic) {
        // Clears the mark but keeps the body for one more step. A body moved before step 1 and
        // left alone stays awake through step 2 and is put to sleep at the end of it.
        if (b->stirred && b->inWorld && b->body->isKinematicObject()) {
            b->stirred = false;
            _awakeKinematic[kept++] = b;
            continue;
        }
        // Bodies that left the world or turned dynamic drop off the list here too, but their
        // activation state is not touched.
        b->kinematicAwake = false;
        b->stirred = false;
        if (b->inWorld && b->body->isKinematicObject()) {
            b->body->setLinearVelocity(btVector3(0, 0, 0));
            b->body->setAngularVelocity(btVector3(0, 0, 0));
            b->body->forceActivationState(ISLAND_SLEEPING);
        }
    }
    _awakeKinematic.resize(kept);
}

// Lists a body once per step, and only while it is registered here.
void PhysicsWorld::NoteMoved(BodyState& b) {
    if (b.moved || b.world != this) return;
    b.moved = true;
    _moved.push_back(&b);
}

// Bullet calls this after a step for dynamic bodies that are awake, so sleeping ones do not reach
// _moved and cost WriteBack nothing.
void BodyMotionState::setWorldTransform(const btTransform& t) {
    pose = t;
    if (owner && owner->world) owner->world->NoteMoved(*owner);
}

// Carries the results of the step to the Transforms. All bodies are checked and their states
// updated first, then the Transforms are written in parent order, and the triggers and versions
// follow once the poses stand.
void PhysicsWorld::WriteBack() {
    const float bounds = _settings.worldBounds;
    size_t kept = 0;
    bool nested = false;
    for (BodyState* bp : _moved) {
        BodyState& b = *bp;
        btRigidBody& body = *b.body;
        const btTransform& pose = b.motion.pose;
        if (!IsFinite(pose) || !IsFinite(body.getLinearVelocity()) || !IsFinite(body.getAngularVelocity())) {
            Guard(b, "reached a non-finite position or velocity");
            continue;
        }
        // Bullet works with the centre of mass while the Transform needs the pivot, so comLocal is
        // undone. The bounds and the kill height below are tested against the centre of mass.
        const btTransform pivot = b.comIsIdentity ? pose : pose * b.comLocalInverse;
        const btVector3& o = pose.getOrigin();
        if (std::abs(o.x()) > bounds || std::abs(o.y()) > bounds || std::abs(o.z()) > bounds) {
            Guard(b, "left the world bounds");
            continue;
        }
        if (o.y() < _settings.killHeight) {
            Guard(b, "fell below the kill height");
            continue;
        }
        const btVector3 v = body.getLinearVelocity();
        const float maxV = b.maxLinearVelocity;
        // Shortens the vector and keeps its direction: a speed of 5 with a limit of 2.5 is
        // multiplied by 0.5.
        if (v.length2() > maxV * maxV) body.setLinearVelocity(v * (maxV / v.length()));
        const btVector3 w = body.getAngularVelocity();
        const float maxW = b.maxAngularVelocity;
        if (w.length2() > maxW * maxW) body.setAngularVelocity(w * (maxW / w.length()));
        // The velocity the next step starts from (code that changes it between steps updates it).
        b.preLinear = body.getLinearVelocity();
        b.preAngular = body.getAngularVelocity();
        SetPivot(b, pivot);
        b.lastGoodPivot = pivot;
        b.prevPosition = b.curPosition;
        b.prevRotation = b.curRotation;
        b.curPosition = Pos(pivot);
        b.curRotation = b.pivotRotation;
        // Sorting is needed only if some moved body has a parent; otherwise no write can shift
        // another body.
        if (b.transform->Parent()) nested = true;
        _moved[kept++] = &b;
    }
    _moved.resize(kept);
    // Parents first, so a child body's Transform is written after the parent has moved it.
    if (nested)
        std::sort(_moved.begin(), _moved.end(),
                  [](const BodyState* x, const BodyState* y) { return Depth(x->transform) < Depth(y->transform); });
    for (BodyState* b : _moved) b->transform->SetPositionAndRotation(b->curPosition, b->curRotation);
    // A separate loop, because writing one body's Transform can raise the versions of others below
    // it. Recorded earlier, those would look as if code had moved them.
    for (BodyState* b : _moved) {
        MoveTriggers(*b);
        RecordVersions(*b);
    }
    for (BodyState* b : _kinematicMoved) {
        b->targetApplied = false;
        if (!b->inWorld) continue;
        // The velocity Bullet derived from the move towards the target, kept as the one the next
        // step starts from.
        b->preLinear = b->body->getLinearVelocity();
        b->preAngular = b->body->getAngularVelocity();
        SetPivot(*b, b->motion.pose * b->comLocalInverse);
        b->prevPosition = b->curPosition;
        b->prevRotation = b->curRotation;
        b->curPosition = Pos(b->pivot);
        b->curRotation = b->pivotRotation;
        b->transform->SetPositionAndRotation(b->curPosition, b->curRotation);
        MoveTriggers(*b);
        RecordVersions(*b);
        // Set without adding the body to _moved; the flag just tells the loop below that its two
        // poses differ for a reason.
        b->moved = true;
    }
    // Only bodies on the pending list can have two different poses to blend: every other
    // interpolated body stood still since it was last shown.
    for (BodyState* b : _interpolationPending)
        if (!b->moved) {
            // A body that stood still in this step would otherwise replay the move of the step
            // before.
            b->prevPosition = b->curPosition;
            b->prevRotation = b->curRotation;
        }
    for (BodyState* b : _moved)
        if (b->interpolates) NeedsInterpolation(*b);
    for (BodyState* b : _kinematicMoved)
        if (b->interpolates) NeedsInterpolation(*b);
    // Cleared after the interpolation loops, which still read the flags.
    for (BodyState* b : _moved) b->moved = false;
    for (BodyState* b : _kinematicMoved) b->moved = false;
    _moved.clear();
    _kinematicMoved.clear();
    _aabbsStale = true;
}

// Stops a runaway body: it goes back to its last valid pose, at rest, and stays there as a
// kinematic one. The error is logged once until ReleaseGuard or a new registration resets the
// flag.
void PhysicsWorld::Guard(BodyState& b, const char* reason) {
    b.moved = false;
    if (!b.guardReported) {
        const btVector3 p = b.lastGoodPivot.getOrigin();
        Log::Error("Physics: body '{}' {}; frozen at ({:.2f}, {:.2f}, {:.2f}) until code moves it", b.transform->Path(),
                   reason, p.x(), p.y(), p.z());
    }
    b.guardReported = true;
    b.guardFrozen = true;
    btRigidBody& body = *b.body;
    const btTransform pose = b.lastGoodPivot * b.comLocal;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    b.motion.pose = pose;
    SetPivot(b, b.lastGoodPivot);
    b.curPosition = b.prevPosition = Pos(b.pivot);
    b.curRotation = b.prevRotation = b.pivotRotation;
    b.transform->SetPositionAndRotation(b.curPosition, b.curRotation);
    // Without this SyncBodies would take the write above for a move made by code and release the
    // body at once.
    RecordVersions(b);
    // Rebuilt as a kinematic body at the next sync, before the engine steps again.
    MarkDirty(b);
}

// Clearing the report flag as well lets a body that runs away a second time be reported again.
void PhysicsWorld::ReleaseGuard(BodyState& b) {
    b.guardFrozen = false;
    b.guardReported = false;
    MarkDirty(b);
}

void PhysicsWorld::Interpolate() {
    if (_interpolationPending.empty()) return;
    const Clock& clock = _world.GetClock();
    const float dt = clock.fixedDeltaTime > 0 ? clock.fixedDeltaTime : _lastDt;
    // The share of the next step that has already passed: with 0.005 s accumulated and steps of
    // 0.02 s, alpha is 0.25.
    const float alpha = std::clamp(static_cast<float>(clock.fixedAccumulator / dt), 0.0f, 1.0f);
    // In the order the bodies started interpolating, the order every interpolated body was once
    // written in, so a parent body is written before a child body it carries. Each body has its
    // own place in that order: the plain sort is exact and allocates nothing.
    if (!_interpolationPendingSorted) {
        std::sort(_interpolationPending.begin(), _interpolationPending.end(),
                  [](const BodyState* x, const BodyState* y) { return x->interpolationOrder < y->interpolationOrder; });
        _interpolationPendingSorted = true;
    }
    size_t kept = 0;
    for (BodyState* b : _interpolationPending) {
        // A body that did not move in the last step (asleep, or at rest) already shows its pose
        // once it was written at rest: it leaves the list until it moves again, so most of a
        // settled level costs nothing here.
        const bool still = b->prevPosition == b->curPosition && b->prevRotation == b->curRotation;
        if (still && b->shownAtRest) {
            b->interpolationPending = false;
            continue;
        }
        _interpolationPending[kept++] = b;
        b->shownAtRest = false;
        if (!b->inWorld || b->body->isKinematicObject()) continue;
        Transform* t = b->transform;
        // The body stays on the list, and the next sync sees the changed version and teleports it.
        if (t->Version() != b->seenVersion) continue;  // code placed it this frame: leave it there
        glm::vec3 p;
        glm::quat r;
        if (b->owner->Interpolation() == RigidbodyInterpolation::Extrapolate) {
            // Runs ahead of the last pose by the time since the step: at 2 m/s and 0.005 s that is
            // 0.01 m. The rotation is not run ahead.
            p = b->curPosition + ToGlm(b->body->getLinearVelocity()) * (alpha * dt);
            r = b->curRotation;
        } else {
            // Shows the body up to one step late but between two known poses: from x = 0 to x = 1
            // with alpha 0.25 it appears at 0.25.
            p = glm::mix(b->prevPosition, b->curPosition, alpha);
            r = glm::slerp(b->prevRotation, b->curRotation, alpha);
        }
        t->SetPositionAndRotation(p, r);
        // The shown pose is not the simulated one. Recording the version keeps the next sync from
        // moving the body to where it was drawn.
        RecordVersions(*b);
        // Becomes true once the resting pose itself has been written, so the next call can drop
        // the body from the list.
        b->shownAtRest = still;
    }
    _interpolationPending.resize(kept);
}

// ------------------------------------------------------------------------------ events

void PhysicsWorld::Deliver(Collider& receiver, int kind, Collider& other, const Collision* collision) {
    GameObject* objects[2] = {receiver.GetGameObject(), nullptr};
    if (Rigidbody* rb = receiver.AttachedRigidbody(); rb && rb->GetGameObject() != receiver.GetGameObject())
        objects[1] = rb->GetGameObject();
    for (GameObject* go : objects) {
        if (!go || !go->ActiveInHierarchy()) continue;
        // Handlers may add or destroy components; walk a snapshot and skip the ones gone since.
        _receivers.clear();
        for (Component* c : go->Components()) _receivers.push_back(c->GetHandle());
        for (const Handle h : _receivers) {
            // A handle resolves to null once its component is gone, where a stored pointer would
            // dangle.
            auto* c = static_cast<Component*>(Object::Resolve(h));
            if (!c) continue;
            switch (static_cast<ContactEvent::Kind>(kind)) {
                case ContactEvent::Kind::TriggerEnter: c->OnTriggerEnter(other); break;
                case ContactEvent::Kind::TriggerExit: c->OnTriggerExit(other); break;
                case ContactEvent::Kind::CollisionEnter: c->OnCollisionEnter(*collision); break;
            }
        }
    }
}

// Runs after the step, so handlers may change the physics world freely without the engine being in
// the middle of its work.
void PhysicsWorld::DeliverEvents() {
    if (_events.empty()) return;
    auto resolve = [](Handle h) { return static_cast<Collider*>(Object::Resolve(h)); };
    // Triggers first, then collisions, each in the order the step found them.
    for (size_t i = 0; i < _events.size(); ++i) {
        const ContactEvent& ev = _events[i];
        if (ev.kind == ContactEvent::Kind::CollisionEnter) continue;
        Collider* a = resolve(ev.colliderA);
        Collider* b = resolve(ev.colliderB);
        if (!a || !b) continue;
        Deliver(*a, static_cast<int>(ev.kind), *b, nullptr);
        // The first handler may have destroyed either collider, so both are looked up again before
        // the other side hears of the event.
        if ((b = resolve(ev.colliderB)) && (a = resolve(ev.colliderA)))
            Deliver(*b, static_cast<int>(ev.kind), *a, nullptr);
    }
    for (size_t e = 0; e < _events.size(); ++e) {
        const ContactEvent& ev = _events[e];
        if (ev.kind != ContactEvent::Kind::CollisionEnter) continue;
        Collider* a = resolve(ev.colliderA);
        Collider* b = resolve(ev.colliderB);
        if (!a || !b) continue;
        Collision ca;
        Collision cb;
        // Each side gets its own view of the same contact, with the other collider in the collider
        // field and itself in thisCollider. The shared object is the other side's body if it has
        // one, otherwise the collider's own object.
        ca.collider = b;
        ca.rigidbody = b->AttachedRigidbody();
        ca.gameObject = ca.rigidbody ? ca.rigidbody->GetGameObject() : b->GetGameObject();
        ca.transform = ca.gameObject->GetTransform();
        ca.thisCollider = a;
        ca.thisRigidbody = a->AttachedRigidbody();
        ca.impulse = ToGlm(ev.impulseOnA);
        ca.relativeVelocity = ToGlm(ev.velocityOfBRelativeToA);
        ca.contactCount = ev.contactCount;
        cb.collider = a;
        cb.rigidbody = ca.thisRigidbody;
        cb.gameObject = cb.rigidbody ? cb.rigidbody->GetGameObject() : a->GetGameObject();
        cb.transform = cb.gameObject->GetTransform();
        cb.thisCollider = b;
        cb.thisRigidbody = ca.rigidbody;
        // Impulse and relative velocity are stored from A's side, so B gets them with the sign
        // reversed.
        cb.impulse = -ca.impulse;
        cb.relativeVelocity = -ca.relativeVelocity;
        cb.contactCount = ev.contactCount;
        for (int i = 0; i < ev.contactCount; ++i) {
            const ContactEvent::Point& p = ev.points[i];
            // The normal points away from B, towards A, so it is passed on unchanged for A and
            // reversed for B. Position, separation and impulse are the same for both.
            ca.contacts[static_cast<size_t>(i)] = {
                ToGlm(p.position), ToGlm(p.normalOnB), p.separation, p.impulse, a, b};
            cb.contacts[static_cast<size_t>(i)] = {
                ToGlm(p.position), -ToGlm(p.normalOnB), p.separation, p.impulse, b, a};
        }
        Deliver(*a, static_cast<int>(ev.kind), *b, &ca);
        if ((b = resolve(ev.colliderB)) && (a = resolve(ev.colliderA))) Deliver(*b, static_cast<int>(ev.kind), *a, &cb);
    }
    _events.clear();
}

// ------------------------------------------------------------------------------ queries

namespace {

QueryFilter MakeFilter(const PhysicsSettings& s, LayerMask mask, QueryTriggerInteraction triggers) {
    QueryFilter f;
    f.layerMask = mask.value;
    // The caller's choice comes first: Collide always includes triggers, UseGlobal asks the
    // settings, and any other value leaves them out.
    f.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                    (triggers == QueryTriggerInteraction::UseGlobal && s.queriesHitTriggers);
    f.hitBackfaces = s.queriesHitBackfaces;
    return f;
}

// A ray of "infinite" length ends well outside the guarded world box, so nothing in it is missed
// while the engine's fraction arithmetic keeps its precision.
bool RayEnds(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, float bounds, btVector3& from,
             btVector3& to) {
    // Any bad input makes the query find nothing instead of passing NaN into the engine. An
    // infinite distance is allowed and is shortened below.
    if (!Math::IsFinite(origin) || !Math::IsFinite(direction) || std::isnan(maxDistance) || !(maxDistance > 0))
        return false;
    const float len = glm::length(direction);
    if (!(len > 1e-12f)) return false;
    // With bounds of 10000 and an origin 100 from the centre an infinite ray ends after 40100. The
    // farthest corner of the box is about 17321 from the centre, so it stays within reach from any
    // origin.
    const float reach = std::min(maxDistance, 4.0f * bounds + glm::length(origin));
    from = ToBt(origin);
    // The direction need not have unit length; it is normalised here, so maxDistance is in world
    // units.
    to = ToBt(origin + direction / len * reach);
    return true;
}

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* outHit, float maxDistance,
                           LayerMask layerMask, QueryTriggerInteraction triggers) {
    btVector3 from, to;
    // Arguments are checked before PrepareQuery, so a query that cannot hit anything does not set
    // off a rebuild. The other queries follow the same order.
    if (!RayEnds(origin, direction, maxDistance, _settings.worldBounds, from, to)) return false;
    PrepareQuery();
    return _queries->RayClosest(from, to, MakeFilter(_settings, layerMask, triggers), outHit);
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> outHits,
                             float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) {
    btVector3 from, to;
    if (!RayEnds(origin, direction, maxDistance, _settings.worldBounds, from, to)) return 0;
    PrepareQuery();
    return _queries->RayAll(from, to, MakeFilter(_settings, layerMask, triggers), outHits);
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* outHit,
                              float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) {
    btVector3 from, to;
    // NaN fails the comparison as well. A radius of 0 is accepted.
    if (!(radius >= 0) || !std::isfinite(radius)) return false;
    if (!RayEnds(origin, direction, maxDistance, _settings.worldBounds, from, to)) return false;
    PrepareQuery();
    return _queries->SweepClosest(from, to, radius, MakeFilter(_settings, layerMask, triggers), outHit);
}

int PhysicsWorld::SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                std::span<RaycastHit> outHits, float maxDistance, LayerMask layerMask,
                                QueryTriggerInteraction triggers) {
    btVector3 from, to;
    if (!(radius >= 0) || !std::isfinite(radius)) return 0;
    if (!RayEnds(origin, direction, maxDistance, _settings.worldBounds, from, to)) return 0;
    PrepareQuery();
    return _queries->SweepAll(from, to, radius, MakeFilter(_settings, layerMask, triggers), outHits);
}

int PhysicsWorld::OverlapSphere(const glm::vec3& position, float radius, std::span<Collider*> outResults,
                                LayerMask layerMask, QueryTriggerInteraction triggers) {
    if (!Math::IsFinite(position) || !(radius >= 0) || !std::isfinite(radius)) return 0;
    PrepareQuery();
    return _queries->Overlap(ToBt(position), radius, MakeFilter(_settings, layerMask, triggers), outResults);
}

// Translates the flags to Bullet's drawing modes and lets Bullet draw the world into a collector
// that fills outLines.
void PhysicsWorld::CollectDebugLines(std::vector<DebugLine>& outLines, uint32_t flags, size_t maxLines) {
    PrepareQuery();
    int mode = 0;
    if (flags & PhysicsDebug::Shapes) mode |= btIDebugDraw::DBG_DrawWireframe;
    if (flags & PhysicsDebug::Contacts) mode |= btIDebugDraw::DBG_DrawContactPoints;
    if (flags & PhysicsDebug::Joints)
        mode |= btIDebugDraw::DBG_DrawConstraints | btIDebugDraw::DBG_DrawConstraintLimits;
    if (flags & PhysicsDebug::Bounds) mode |= btIDebugDraw::DBG_DrawAabb;
    DebugLineCollector collector(outLines, mode, maxLines);
    btDiscreteDynamicsWorld& w = _sim->GetWorld();
    w.setDebugDrawer(&collector);
    w.debugDrawWorld();
    // The collector lives on this stack frame, so Bullet must not keep the pointer after the call.
    w.setDebugDrawer(nullptr);
}

// Counted on demand by walking the lists. A body counts as awake only if it is in the world,
// active and dynamic, so kinematic bodies are left out of that number.
PhysicsStats PhysicsWorld::Stats() const {
    PhysicsStats s;
    s.bodies = static_cast<int>(_bodies.size());
    for (const BodyState* b : _bodies)
        if (b->inWorld && b->body->isActive() && !b->body->isStaticOrKinematicObject()) ++s.awakeBodies;
    for (const BodyState* b : _bodies) s.simulatedBodies += b->inWorld ? 1 : 0;
    for (const JointState* j : _joints) s.simulatedJoints += j && j->inWorld ? 1 : 0;
    s.colliders = static_cast<int>(_colliders.size());
    // The list may still contain holes, so their number is taken off its size.
    s.joints = static_cast<int>(_joints.size()) - _jointHoles;
    s.contactPairs = _contacts->PairCount();
    s.steps = _steps;
    return s;
}

}  // namespace Engine
