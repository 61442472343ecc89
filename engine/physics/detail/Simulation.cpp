/*
 * Owns the Bullet world and bends its collision pipeline to our rules. In a step, PairFilter
 * decides which broadphase pairs exist, and NearCallback either lists a trigger touch or lets
 * Bullet make contacts. FilteringDispatcher then corrects the contacts of mixed bodies before the
 * solver reads them. Friction and bounce pass through process-wide hooks, which read the combine
 * modes packed into each object's second user index.
 */
#include "engine/physics/detail/Simulation.h"

#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/EngineHeap.h"
#include "engine/physics/detail/Link.h"

namespace Engine::detail {

// Layers must agree both ways: each side's group has to be in the other's mask.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
        (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0)
        return false;
    const auto* o0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const BodyState* b0 = BodyOf(o0);
    const BodyState* b1 = BodyOf(o1);
    // Two objects without a body both give null, which must not count as sharing one.
    if (b0 && b0 == b1) return false;
    const bool t0 = IsTriggerObject(o0);
    const bool t1 = IsTriggerObject(o1);
    if (!t0 && !t1) return IsDynamicBody(o0) || IsDynamicBody(o1);
    // A kinematic body therefore meets a static trigger, but a trigger and a wall that both lack a
    // body never pair.
    return b0 != nullptr || b1 != nullptr;
}

namespace {

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const btCollisionShape* s0 = o0->getCollisionShape();
    const btCollisionShape* s1 = o1->getCollisionShape();
    // A pair that already has the engine's algorithm keeps it, so its manifold never goes stale.
    if ((!IsTriggerObject(o0) && !IsTriggerObject(o1)) || !s0->isConvex() || !s1->isConvex() || pair.m_algorithm) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    // Bullet's default callback makes this check itself; the shortcut below bypasses that
    // callback, so it is repeated here.
    if (!dispatcher.needsCollision(o0, o1)) return;
    // No algorithm is stored on the pair, so it comes back here and is tested afresh in the next
    // step. The cast holds because FilteringDispatcher's constructor is what installs this
    // callback.
    if (ConvexShapesTouch(*static_cast<const btConvexShape*>(s0), o0->getWorldTransform(),
                          *static_cast<const btConvexShape*>(s1), o1->getWorldTransform(),
                          ContactTracker::TouchDistance))
        static_cast<FilteringDispatcher&>(dispatcher).triggerTouches.push_back({o0, o1});
}

}  // namespace

// A sphere's core is its centre and its margin is its radius: two spheres of radius 0.5 with
// centres 1.2 apart give 1.2 - 0.5 - 0.5 = 0.2 to compare with touchDistance.
bool ConvexShapesTouch(const btConvexShape& s0, const btTransform& t0, const btConvexShape& s1, const btTransform& t1,
                       float touchDistance) {
    btGjkEpaSolver2::sResults r;
    btVector3 guess = t1.getOrigin() - t0.getOrigin();
    // Shapes with the same origin give no direction to start the search from, so an arbitrary axis
    // serves.
    if (guess.fuzzyZero()) guess.setValue(1, 0, 0);
    // The distance between the shapes' cores; each shape's margin lies round its core.
    if (btGjkEpaSolver2::Distance(&s0, t0, &s1, t1, guess, r))
        return r.distance - s0.getMargin() - s1.getMargin() <= touchDistance;
    // Cores that overlap need no distance: the margins round them overlap as well.
    if (r.status == btGjkEpaSolver2::sResults::Penetrating) return true;
    // The cores' test gave up (they barely touch or are degenerate): the full test decides.
    return btGjkEpaSolver2::Penetration(&s0, t0, &s1, t1, guess, r);
}

FilteringDispatcher::FilteringDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    setNearCallback(&NearCallback);
    triggerTouches.reserve(256);
}

void FilteringDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                                    btDispatcher* dispatcher) {
    // The list covers one dispatch only; readers must take it before the next step. The base call
    // below refills it through NearCallback and makes the manifolds that the later pass edits.
    triggerTouches.clear();
    btCollisionDispatcher::dispatchAllCollisionPairs(pairCache, info, dispatcher);
    if (mixedBodies <= 0) return;
    const int count = getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = getManifoldByIndexInternal(i);
        // Only a body of several parts can mix them, and such a body has no single serial: most
        // manifolds are passed over without reaching our states.
        if (SingleSerial(m->getBody0()) >= 0 && SingleSerial(m->getBody1()) >= 0) continue;
        const BodyState* b0 = m->getBody0()->getUserIndex() == LinkBody ? BodyOf(m->getBody0()) : nullptr;
        const BodyState* b1 = m->getBody1()->getUserIndex() == LinkBody ? BodyOf(m->getBody1()) : nullptr;
        if (!(b0 && b0->mixed) && !(b1 && b1->mixed)) continue;
        // Removing a point moves the last one into its slot. Going backwards, that one has already
        // been handled; going forwards would skip it.
        for (int p = m->getNumContacts() - 1; p >= 0; --p) {
            btManifoldPoint& pt = m->getContactPoint(p);
            const ColliderState* c0 = ColliderAt(m->getBody0(), pt.m_index0);
            const ColliderState* c1 = ColliderAt(m->getBody1(), pt.m_index1);
            if (!c0 || !c1) continue;
            // The broadphase compared the layer bits of whole objects; here the two parts that
            // really touch are compared in the same two-way manner.
            if ((c0->group & c1->mask) == 0 || (c1->group & c0->mask) == 0) {
                m->removeContactPoint(p);
                continue;
            }
            const PhysicMaterial& m0 = c0->material ? *c0->material : PhysicMaterial::Default();
            const PhysicMaterial& m1 = c1->material ? *c1->material : PhysicMaterial::Default();
            // Replaces the value worked out from the whole objects. When the two materials ask for
            // different modes, the one with the higher enum value wins.
            pt.m_combinedFriction = Simulation::Combine(
                m0.DynamicFriction(), m1.DynamicFriction(),
                std::max(static_cast<int>(m0.FrictionCombine()), static_cast<int>(m1.FrictionCombine())));
            pt.m_combinedRestitution = Simulation::Combine(
                m0.Bounciness(), m1.Bounciness(),
                std::max(static_cast<int>(m0.BounceCombine()), static_cast<int>(m1.BounceCombine())));
        }
    }
}

namespace {

// A negative index marks an object without packed modes, which gets Bullet's own rule, the clamped
// product. Otherwise the low four bits hold the friction mode and the next four the bounce mode:
// PackCombine(2, 1) is 18, and 18 & 15 gives 2, 18 >> 4 gives 1.
btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const int ma = a->getUserIndex2();
    const int mb = b->getUserIndex2();
    if (ma < 0 || mb < 0) return std::clamp(a->getFriction() * b->getFriction(), btScalar(-10), btScalar(10));
    return Simulation::Combine(a->getFriction(), b->getFriction(), std::max(ma & 15, mb & 15));
}

btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    const int ma = a->getUserIndex2();
    const int mb = b->getUserIndex2();
    if (ma < 0 || mb < 0) return a->getRestitution() * b->getRestitution();
    return Simulation::Combine(a->getRestitution(), b->getRestitution(), std::max((ma >> 4) & 15, (mb >> 4) & 15));
}

}  // namespace

// For 0.4 and 0.8, Minimum gives 0.4, Multiply 0.32, Maximum 0.8 and Average 0.6. An unknown mode
// averages.
float Simulation::Combine(float a, float b, int mode) {
    switch (static_cast<PhysicMaterialCombine>(mode)) {
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
        case PhysicMaterialCombine::Average:
        default: return (a + b) * 0.5f;
    }
}

void Simulation::InstallEngineHooks() {
    EngineHeap::Install();
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
}

btDefaultCollisionConstructionInfo Simulation::ConstructionInfo() {
    btDefaultCollisionConstructionInfo info;
    // Pools sized for a thousand resting bodies, so pairs made and dropped while things settle
    // come from the pools rather than the heap.
    info.m_defaultMaxPersistentManifoldPoolSize = 8192;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 8192;
    return info;
}

void Simulation::Configure(btDiscreteDynamicsWorld& world) {
    // Static geometry never moves by itself; we refresh its boxes when code moves it.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(btVector3(0, -9.81f, 0));
    btContactSolverInfo& solver = world.getSolverInfo();
    solver.m_numIterations = 10;
    // Overlap is pushed apart through separate velocities, so the correction does not leave bodies
    // flying off.
    solver.m_splitImpulse = true;
}

Simulation::Simulation() {
    // Comes first so that the parts made below already allocate through the installed heap.
    InstallEngineHooks();
    const btDefaultCollisionConstructionInfo info = ConstructionInfo();
    _config = std::make_unique<btDefaultCollisionConfiguration>(info);
    _dispatcher = std::make_unique<FilteringDispatcher>(_config.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    // The pair cache keeps this pointer, so _filter must outlive the broadphase.
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&_filter);
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world =
        std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _config.get());
    Configure(*_world);
}

Simulation::~Simulation() {
    // Our objects are owned by the components' states, which remove them before this runs; any
    // left over (a component that outlived its world) are only unlinked here, never deleted.
    if (_world) {
        // Constraints refer to bodies and so leave first. Both loops run from the end because
        // removal shrinks the array.
        for (int i = _world->getNumConstraints() - 1; i >= 0; --i) _world->removeConstraint(_world->getConstraint(i));
        btCollisionObjectArray& objects = _world->getCollisionObjectArray();
        for (int i = objects.size() - 1; i >= 0; --i) _world->removeCollisionObject(objects[i]);
    }
    // Users go before what they use. Leaving this to the members' own destruction would destroy
    // _filter, declared last, before the broadphase that points to it.
    _world.reset();
    _solver.reset();
    _broadphase.reset();
    _dispatcher.reset();
    _config.reset();
}

// Zero substeps makes Bullet take dt as one step of variable length, with no remainder carried
// over; a dt of about zero does nothing.
void Simulation::Step(float dt) { _world->stepSimulation(dt, 0, dt); }

}  // namespace Engine::detail
