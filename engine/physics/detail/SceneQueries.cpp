/*
 * Answers ray, sphere-sweep and sphere-overlap queries by handing Bullet a callback object and
 * turning its reports into RaycastHit records or collider pointers. The object's broadphase proxy
 * is filtered first by layer and trigger flag; parts of compound bodies are then filtered again by
 * their own collider state. ClosestRay and ClosestSweep lower m_closestHitFraction with each hit
 * they take, so Bullet can skip farther shapes, while AllRay and AllSweep leave it alone so that a
 * near hit hides nothing behind it. These two and OverlapCollector write straight into the
 * caller's span, whose size bounds the result.
 */
#include "engine/physics/detail/SceneQueries.h"

#include <algorithm>
#include <utility>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/GameObject.h"
#include "engine/physics/detail/Access.h"
#include "engine/physics/detail/Link.h"
#include "engine/physics/detail/Simulation.h"
#include "engine/physics/detail/SphereOverlap.h"

namespace Engine::detail {
namespace {

// Runs before any shape is tested. It sees one group and one set of flags for the whole object, so
// for a compound a pass means only that its parts are worth a look.
bool ProxyPasses(const btBroadphaseProxy* proxy, const QueryFilter& f) {
    if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & f.layerMask) == 0) return false;
    return f.hitTriggers || !IsTriggerObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Compound parts may sit on other layers than the body's other parts.
bool ColliderPasses(const ColliderState* c, const QueryFilter& f) {
    return c && (c->group & f.layerMask) != 0 && (f.hitTriggers || !c->isTrigger);
}

// Bullet puts the child number of a compound and the triangle number of a mesh in the same field,
// so the meaning depends on the shape that was hit. A report without shape info gives -1.
int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

void Fill(RaycastHit& out, ColliderState& c, const btVector3& point, const btVector3& normal, float distance,
          int triangle) {
    out.point = ToGlm(point);
    out.normal = ToGlm(normal);
    out.distance = distance;
    out.collider = c.owner;
    out.rigidbody = c.attached;
    // An attached collider reports its body's transform, which may differ from the one the
    // collider itself sits on.
    out.transform = c.attachedState ? c.attachedState->transform : c.transform;
    // For a compound part the number is a child index, which would be misleading as a triangle, so
    // only meshes pass it on.
    out.triangleIndex = c.isMesh ? triangle : -1;
}

class RayBase : public btCollisionWorld::RayResultCallback {
public:
    RayBase(const btVector3& from, const btVector3& to, const QueryFilter& f) : _from(from), _to(to), _filter(f) {
        // Affects mesh triangles only: with the flag set, Bullet ignores those the ray meets from
        // behind.
        if (!f.hitBackfaces) m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    // Plain boxes are met here, exactly: the library's iterative ray test against convex shapes
    // stops early on large boxes, so a short ray just above the level's 600-unit ground missed it
    // away from its middle. Other shapes go on to the library's test.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ProxyPasses(proxy, _filter)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const btCollisionShape* shape = object->getCollisionShape();
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        btScalar fraction = 0;
        btVector3 normal;
        if (RayBox(object->getWorldTransform(), static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(),
                   fraction, normal)) {
            // Without shape info ChildIndex gives -1, so for a body ColliderAt can resolve this
            // hit only through its `single` collider.
            btCollisionWorld::LocalRayResult hit(object, nullptr, normal, fraction);
            // Bullet declares needsCollision const, yet the hit has to be recorded now: returning
            // false below keeps Bullet from testing this object, so no later report would come.
            const_cast<RayBase*>(this)->addSingleResult(hit, true);
        }
        return false;
    }

protected:
    // The hit's collider if it counts; rays starting inside a shape do not see it.
    ColliderState* Accept(const btCollisionWorld::LocalRayResult& r) const {
        if (r.m_hitFraction <= 0) return nullptr;
        ColliderState* c = ColliderAt(r.m_collisionObject, ChildIndex(r.m_localShapeInfo));
        return ColliderPasses(c, _filter) ? c : nullptr;
    }
    // Only the rotation is applied, as a direction must not pick up the object's position. The
    // length is left as it is; the queries normalise the results afterwards.
    btVector3 Normal(const btCollisionWorld::LocalRayResult& r, bool inWorld) const {
        return inWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    }

    // These must be the same end points that are given to rayTest: boxes are measured against
    // these copies, other shapes against Bullet's own.
    btVector3 _from, _to;
    QueryFilter _filter;

private:
    // The slab test in the box's own space: where the ray enters (0..1 along it) and the face's
    // world normal. A ray starting inside the box does not see it, as with every other shape.
    bool RayBox(const btTransform& box, const btVector3& half, btScalar& outFraction, btVector3& outNormal) const {
        const btVector3 from = box.invXform(_from);
        // The direction is the whole segment, not a unit vector, so the slab values below are
        // fractions of the ray, the same unit as m_hitFraction.
        const btVector3 dir = box.invXform(_to) - from;
        btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
        int axis = -1;
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            if (btFabs(from[i]) > half[i]) inside = false;
            if (btFabs(dir[i]) < SIMD_EPSILON) {
                // A ray parallel to this pair of faces misses the box if it starts outside them.
                // If it starts between them, the axis sets no limit, and skipping it avoids a
                // division by nearly zero.
                if (btFabs(from[i]) > half[i]) return false;
                continue;
            }
            // For half extent 1 and a ray from x = -3 to x = 1, dir is 4, near is (-1 + 3) / 4 =
            // 0.5 and far is (1 + 3) / 4 = 1: the ray enters halfway, at x = -1.
            btScalar near = (-half[i] - from[i]) / dir[i], far = (half[i] - from[i]) / dir[i];
            // A ray running in the negative direction meets the positive face first, which gives
            // the two values in reverse order.
            if (near > far) std::swap(near, far);
            // The ray is in the box only once it is between the faces on every axis, so the latest
            // entry counts, and its axis tells which face was hit.
            if (near > enter) {
                enter = near;
                axis = i;
            }
            exit = std::min(exit, far);
        }
        // enter > exit means the ray leaves one pair of faces before it reaches another, enter <=
        // 0 that the box lies behind the start, and enter > 1 that the ray ends short of it. axis
        // stays -1 for a ray of zero length, as each axis is skipped.
        if (inside || axis < 0 || enter > exit || enter <= 0 || enter > 1) return false;
        btVector3 local(0, 0, 0);
        // The face that was entered looks back against the ray: moving towards +x gives the normal
        // -x.
        local[axis] = dir[axis] > 0 ? -1 : 1;
        outFraction = enter;
        outNormal = box.getBasis() * local;
        return true;
    }
};

class ClosestRay final : public RayBase {
public:
    using RayBase::RayBase;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Boxes come here from needsCollision whatever their distance, so one behind the hit
        // already held has to be turned away here. Of two equal fractions the first reported wins.
        if (r.m_hitFraction <= 0 || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        // A single-shape object already passed the layer and trigger checks in the broadphase; only
        // compound parts need their own look.
        if (SingleSerial(r.m_collisionObject) < 0 && !Accept(r)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = Normal(r, normalInWorldSpace);
        triangle = ChildIndex(r.m_localShapeInfo);
        return r.m_hitFraction;
    }
    // For single-shape objects the collider is looked up only here, so candidates replaced by a
    // nearer hit never cost a look-up. A null m_collisionObject means nothing was hit.
    ColliderState* Hit() const { return m_collisionObject ? ColliderAt(m_collisionObject, triangle) : nullptr; }
    btVector3 normal{0, 0, 0};
    int triangle = -1;
};

class AllRay final : public RayBase {
public:
    AllRay(const btVector3& from, const btVector3& to, const QueryFilter& f, std::span<RaycastHit> out)
        : RayBase(from, to, f), _out(out), _length((to - from).length()) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderState* c = Accept(r);
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        // A fraction of 0.25 on a ray 20 long gives a distance of 5.
        const float distance = r.m_hitFraction * _length;
        // One hit per collider (its nearest), kept in the slot where the collider first appeared.
        for (int i = 0; i < count; ++i)
            if (_out[static_cast<size_t>(i)].collider == c->owner) {
                // A ray can cross several triangles of one mesh, and they need not be reported in
                // order: a hit at 5 replaces one at 8 from the same collider.
                if (distance < _out[static_cast<size_t>(i)].distance)
                    Fill(_out[static_cast<size_t>(i)], *c, _from.lerp(_to, r.m_hitFraction),
                         Normal(r, normalInWorldSpace), distance, ChildIndex(r.m_localShapeInfo));
                return m_closestHitFraction;
            }
        // When the span is full, further colliders are dropped, though those already listed can
        // still get a nearer hit. The list thus holds the first colliders reported, not the
        // nearest, and is not sorted by distance.
        if (static_cast<size_t>(count) < _out.size())
            Fill(_out[static_cast<size_t>(count++)], *c, _from.lerp(_to, r.m_hitFraction),
                 Normal(r, normalInWorldSpace), distance, ChildIndex(r.m_localShapeInfo));
        return m_closestHitFraction;
    }
    int count = 0;

private:
    std::span<RaycastHit> _out;
    float _length;
};

class SweepBase : public btCollisionWorld::ConvexResultCallback {
public:
    explicit SweepBase(const QueryFilter& f) : _filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyPasses(proxy, _filter); }

protected:
    // Shapes the sphere already overlaps where it starts are not reported.
    ColliderState* Accept(const btCollisionWorld::LocalConvexResult& r) const {
        if (r.m_hitFraction <= 0) return nullptr;
        ColliderState* c = ColliderAt(r.m_hitCollisionObject, ChildIndex(r.m_localShapeInfo));
        return ColliderPasses(c, _filter) ? c : nullptr;
    }
    static btVector3 Normal(const btCollisionWorld::LocalConvexResult& r, bool inWorld) {
        return inWorld ? r.m_hitNormalLocal
                       : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    }
    QueryFilter _filter;
};

class ClosestSweep final : public SweepBase {
public:
    using SweepBase::SweepBase;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        ColliderState* c = Accept(r);
        if (!c || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit = c;
        // Despite its name, this field holds a world-space point in Bullet's sweep results, so it
        // needs no transform, unlike the normal.
        point = r.m_hitPointLocal;
        normal = Normal(r, normalInWorldSpace);
        triangle = ChildIndex(r.m_localShapeInfo);
        return r.m_hitFraction;
    }
    ColliderState* hit = nullptr;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};
    int triangle = -1;
};

class AllSweep final : public SweepBase {
public:
    // The length is passed in because the sweep callbacks, unlike the ray ones, keep no end
    // points.
    AllSweep(const QueryFilter& f, std::span<RaycastHit> out, float length)
        : SweepBase(f), _out(out), _length(length) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        ColliderState* c = Accept(r);
        if (!c) return m_closestHitFraction;
        // This is how far the sphere's centre travels, not how far away the contact point is: a
        // sphere of radius 1 swept 10 units at a wall 6 ahead stops at fraction 0.5, so the
        // distance is 5 while the point lies at 6.
        const float distance = r.m_hitFraction * _length;
        for (int i = 0; i < count; ++i)
            if (_out[static_cast<size_t>(i)].collider == c->owner) {
                if (distance < _out[static_cast<size_t>(i)].distance)
                    Fill(_out[static_cast<size_t>(i)], *c, r.m_hitPointLocal, Normal(r, normalInWorldSpace), distance,
                         ChildIndex(r.m_localShapeInfo));
                return m_closestHitFraction;
            }
        // A full span drops new colliders as in AllRay, again in order of report and not of
        // distance.
        if (static_cast<size_t>(count) < _out.size())
            Fill(_out[static_cast<size_t>(count++)], *c, r.m_hitPointLocal, Normal(r, normalInWorldSpace), distance,
                 ChildIndex(r.m_localShapeInfo));
        return m_closestHitFraction;
    }
    int count = 0;

private:
    std::span<RaycastHit> _out;
    float _length;
};

class OverlapCollector final : public btBroadphaseAabbCallback {
public:
    OverlapCollector(const btVector3& c, float r, const QueryFilter& f, std::span<Collider*> out)
        : _center(c), _radius(r), _filter(f), _out(out) {}

    bool process(const btBroadphaseProxy* proxy) override {
        // Once the span is full, the remaining proxies return here at once. Consider repeats the
        // check because one compound can fill the span partway through its parts.
        if (static_cast<size_t>(count) >= _out.size() || !ProxyPasses(proxy, _filter)) return true;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == LinkBody) {
            const BodyState* b = static_cast<const BodyState*>(o->getUserPointer());
            // A lone collider is tested with the object's own shape and pose.
            if (b->solids.size() == 1) {
                Consider(b->solids[0], *o->getCollisionShape(), o->getWorldTransform());
            } else if (b->compound) {
                // Child i of the compound is taken to be solids[i], so both lists must keep the
                // same order. Each child's transform is relative to the body and is combined with
                // the body's pose to place it in the world.
                for (int i = 0; i < b->compound->getNumChildShapes() && static_cast<size_t>(i) < b->solids.size(); ++i)
                    Consider(b->solids[static_cast<size_t>(i)], *b->compound->getChildShape(i),
                             o->getWorldTransform() * b->compound->getChildTransform(i));
            }
        } else if (o->getUserIndex() == LinkCollider) {
            Consider(static_cast<ColliderState*>(o->getUserPointer()), *o->getCollisionShape(), o->getWorldTransform());
        }
        return true;
    }
    int count = 0;

private:
    void Consider(ColliderState* c, const btCollisionShape& shape, const btTransform& pose) {
        if (static_cast<size_t>(count) >= _out.size() || !ColliderPasses(c, _filter)) return;
        // The broadphase compares bounding boxes only, so a shape can get here without touching
        // the sphere: for radius 1 at the origin, a corner at (0.9, 0.9, 0.9) is inside the
        // sphere's box but about 1.56 away.
        if (SphereOverlap::Test(_center, _radius, shape, pose)) _out[static_cast<size_t>(count++)] = c->owner;
    }

    btVector3 _center;
    float _radius;
    QueryFilter _filter;
    std::span<Collider*> _out;
};

}  // namespace

bool SceneQueries::RayClosest(const btVector3& from, const btVector3& to, const QueryFilter& filter,
                              RaycastHit* outHit) {
    ClosestRay cb(from, to, filter);
    _sim.GetWorld().rayTest(from, to, cb);
    ColliderState* hit = cb.Hit();
    if (!hit) return false;
    // Callers that need only a yes or no can pass null. On a miss the record is left untouched.
    if (outHit)
        Fill(*outHit, *hit, from.lerp(to, cb.m_closestHitFraction), cb.normal.normalized(),
             cb.m_closestHitFraction * (to - from).length(), cb.triangle);
    return true;
}

int SceneQueries::RayAll(const btVector3& from, const btVector3& to, const QueryFilter& filter,
                         std::span<RaycastHit> outHits) {
    if (outHits.empty()) return 0;
    AllRay cb(from, to, filter, outHits);
    _sim.GetWorld().rayTest(from, to, cb);
    for (int i = 0; i < cb.count; ++i) {
        glm::vec3& n = outHits[static_cast<size_t>(i)].normal;
        // The callback stores normals unnormalised, so each surviving hit is scaled once here. A
        // zero normal stays zero, as dividing by its length would produce NaN.
        const float len = glm::length(n);
        if (len > 0) n /= len;
    }
    return cb.count;
}

bool SceneQueries::SweepClosest(const btVector3& from, const btVector3& to, float radius, const QueryFilter& filter,
                                RaycastHit* outHit) {
    btSphereShape sphere(radius);
    ClosestSweep cb(filter);
    // Both poses use the identity rotation, since turning a sphere changes nothing; only its
    // centre moves.
    _sim.GetWorld().convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.hit) return false;
    if (outHit)
        Fill(*outHit, *cb.hit, cb.point, cb.normal.normalized(), cb.m_closestHitFraction * (to - from).length(),
             cb.triangle);
    return true;
}

int SceneQueries::SweepAll(const btVector3& from, const btVector3& to, float radius, const QueryFilter& filter,
                           std::span<RaycastHit> outHits) {
    if (outHits.empty()) return 0;
    btSphereShape sphere(radius);
    // The length must come from the same end points as the sweep, because the callback multiplies
    // Bullet's fractions by it to get distances.
    AllSweep cb(filter, outHits, (to - from).length());
    _sim.GetWorld().convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), cb);
    for (int i = 0; i < cb.count; ++i) {
        glm::vec3& n = outHits[static_cast<size_t>(i)].normal;
        const float len = glm::length(n);
        if (len > 0) n /= len;
    }
    return cb.count;
}

int SceneQueries::Overlap(const btVector3& center, float radius, const QueryFilter& filter,
                          std::span<Collider*> outResults) {
    if (outResults.empty()) return 0;
    OverlapCollector cb(center, radius, filter, outResults);
    const btVector3 r(radius, radius, radius);
    // Searches the cube around the sphere: centre 0 and radius 2 cover -2 to 2 on each axis. The
    // exact test follows in the callback.
    _sim.Broadphase().aabbTest(center - r, center + r, cb);
    return cb.count;
}

}  // namespace Engine::detail
