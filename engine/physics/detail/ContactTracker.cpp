/*
 * Turns one step's contact manifolds and trigger touches into enter and exit events. Gather drives
 * it: it advances the step counter, runs the manifolds and then the touches through the pair
 * table, and sweeps last. A pair is found by a key made from its two collider serials, and its
 * stamp tells the step in which it last counted as touching. A known pair only gets a fresh stamp,
 * a new one goes through Start and yields an enter event, and Sweep gives up pairs with an old
 * stamp unless both sides sleep.
 */
#include "engine/physics/detail/ContactTracker.h"

#include <algorithm>

#include "engine/physics/detail/Access.h"
#include "engine/physics/detail/Link.h"
#include "engine/physics/detail/Simulation.h"

namespace Engine::detail {
namespace {

// The serial must match as well as the handle: a collider that left the world and joined again has
// a new serial, so it does not inherit its old contacts.
ColliderState* Resolve(Handle h, uint32_t serial) {
    auto* c = static_cast<Collider*>(Object::Resolve(h));
    if (!c) return nullptr;
    ColliderState* st = Access::State(*c);
    return st && st->registered && st->serial == serial ? st : nullptr;
}

// The engine object a collider's contacts are reported on.
const btCollisionObject* EngineObject(const ColliderState& c) {
    if (c.object) return c.object.get();
    return c.attachedState ? c.attachedState->body.get() : nullptr;
}

// Uses the velocity the step started from, so the result is the approach speed before the contact
// was solved. Spin adds to it: angular (0, 0, 2) at an offset of (1, 0, 0) gives (0, 2, 0). A
// collider without a body counts as still.
btVector3 PointVelocity(const ColliderState& c, const btVector3& point) {
    const BodyState* b = c.attachedState;
    if (!b || !b->body) return {0, 0, 0};
    return b->preLinear + b->preAngular.cross(point - b->body->getCenterOfMassPosition());
}

}  // namespace

ContactTracker::ContactTracker() = default;

void ContactTracker::Gather(FilteringDispatcher& dispatcher, uint32_t epoch, std::vector<ContactEvent>& outEvents) {
    ++_step;
    _epoch = epoch;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        // Pairs skipped here get no new stamp; Sweep finds both sides asleep and keeps them.
        if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;
        Process(*m, outEvents);
    }
    for (const TriggerTouch& t : dispatcher.triggerTouches) ProcessTouch(t.a, t.b, outEvents);
    // Must come last, since a pair not stamped by now is taken as no longer touching.
    Sweep(outEvents);
}

void ContactTracker::ProcessTouch(const btCollisionObject* o0, const btCollisionObject* o1,
                                  std::vector<ContactEvent>& outEvents) {
    const int s0 = SingleSerial(o0);
    const int s1 = SingleSerial(o1);
    PairSlot* e = nullptr;
    uint64_t key = 0;
    if (s0 >= 0 && s1 >= 0) {
        key = PairTable::Key(static_cast<uint32_t>(s0), static_cast<uint32_t>(s1));
        e = _pairs.Find(key);
        // In step 7, a stamp of 7 means already handled and 6 means touching last step; either way
        // the contact goes on and needs no event.
        if (e && (e->stamp == _step || e->stamp + 1 == _step)) {
            e->stamp = _step;
            return;
        }
    }
    ColliderState* a = ColliderAt(o0, -1);
    ColliderState* b = ColliderAt(o1, -1);
    if (!a || !b) return;
    // Without a serial for both sides up front, the key has to wait until the colliders themselves
    // are known.
    if (s0 < 0 || s1 < 0) {
        key = PairTable::Key(a->serial, b->serial);
        e = _pairs.Find(key);
        if (e && (e->stamp == _step || e->stamp + 1 == _step)) {
            e->stamp = _step;
            return;
        }
    }
    Start(*a, *b, key, e, outEvents);
}

PairSlot* ContactTracker::Start(ColliderState& a, ColliderState& b, uint64_t key, PairSlot* e,
                                std::vector<ContactEvent>& outEvents) {
    if (!e) e = _pairs.Insert(key);
    // The stored pair is ordered by serial, but the event keeps the caller's order, because
    // Process fills in normals and impulses relative to its own a and b. With serials 9 and 4, the
    // pair stores 4 first while the event names 9 first.
    const bool aFirst = a.serial < b.serial;
    const ColliderState* lo = aFirst ? &a : &b;
    const ColliderState* hi = aFirst ? &b : &a;
    e->stamp = _step;
    e->epoch = _epoch;
    PairData& d = _pairs.Data(e);
    d.serialA = lo->serial;
    d.serialB = hi->serial;
    d.colliderA = lo->owner->GetHandle();
    d.colliderB = hi->owner->GetHandle();
    d.trigger = a.isTrigger || b.isTrigger;
    d.objectA = EngineObject(*lo);
    d.objectB = EngineObject(*hi);

    ContactEvent& ev = outEvents.emplace_back();
    ev.kind = d.trigger ? ContactEvent::Kind::TriggerEnter : ContactEvent::Kind::CollisionEnter;
    ev.colliderA = a.owner->GetHandle();
    ev.colliderB = b.owner->GetHandle();
    return e;
}

void ContactTracker::Process(const btPersistentManifold& m, std::vector<ContactEvent>& outEvents) {
    const btCollisionObject* o0 = m.getBody0();
    const btCollisionObject* o1 = m.getBody1();
    // A point adds at most one entry, so the manifold's own point limit is enough room.
    Local locals[MANIFOLD_CACHE_SIZE];
    int localCount = 0;
    const int points = m.getNumContacts();
    const int s0 = SingleSerial(o0);
    const int s1 = SingleSerial(o1);
    if (s0 >= 0 && s1 >= 0) {
        // The common case: one collider on each side, so one pair for the whole manifold, and a
        // pair already in contact is recognised from the engine objects alone.
        if (PairSlot* e = _pairs.Find(PairTable::Key(static_cast<uint32_t>(s0), static_cast<uint32_t>(s1)));
            e && (e->stamp == _step || e->stamp + 1 == _step)) {
            e->stamp = _step;
            return;
        }
        ColliderState* a = ColliderAt(o0, -1);
        ColliderState* b = ColliderAt(o1, -1);
        if (!a || !b) return;
        float minDistance = m.getContactPoint(0).getDistance();
        for (int p = 1; p < points; ++p) minDistance = std::min(minDistance, m.getContactPoint(p).getDistance());
        locals[localCount++] = {a, b, minDistance, 0};
    } else {
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m.getContactPoint(p);
            ColliderState* a = ColliderAt(o0, pt.m_index0);
            ColliderState* b = ColliderAt(o1, pt.m_index1);
            if (!a || !b) continue;
            // Groups points by collider pair: four points split between two children of a compound
            // give two entries, each with its smallest distance and the index of its first point.
            int k = 0;
            while (k < localCount && !(locals[k].a == a && locals[k].b == b)) ++k;
            if (k == localCount) locals[localCount++] = {a, b, pt.getDistance(), p};
            else if (pt.getDistance() < locals[k].minDistance) locals[k].minDistance = pt.getDistance();
        }
    }

    for (int k = 0; k < localCount; ++k) {
        const Local& l = locals[k];
        const uint64_t key = PairTable::Key(l.a->serial, l.b->serial);
        PairSlot* e = _pairs.Find(key);
        // Comes before the distance test on purpose: a pair in contact goes on while the manifold
        // has points for it, even if they drift beyond TouchDistance.
        if (e && (e->stamp == _step || e->stamp + 1 == _step)) {
            e->stamp = _step;
            continue;
        }
        // Touching, not merely inside the engine's contact margin, starts a contact.
        if (l.minDistance > TouchDistance) continue;
        e = Start(*l.a, *l.b, key, e, outEvents);
        if (_pairs.Data(e).trigger) continue;
        // This is the event Start has just appended; nothing may be added to outEvents before the
        // loop body is done with it.
        ContactEvent& ev = outEvents.back();
        // Points before l.first belong to other pairs. Those beyond MaxContacts are dropped and
        // add nothing to impulseOnA either.
        for (int p = l.first; p < points && ev.contactCount < Collision::MaxContacts; ++p) {
            const btManifoldPoint& pt = m.getContactPoint(p);
            if (ColliderAt(o0, pt.m_index0) != l.a || ColliderAt(o1, pt.m_index1) != l.b) continue;
            ContactEvent::Point& out = ev.points[ev.contactCount++];
            out.position = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
            out.normalOnB = pt.m_normalWorldOnB;
            out.separation = pt.getDistance();
            out.impulse = pt.getAppliedImpulse();
            ev.impulseOnA += pt.m_normalWorldOnB * pt.getAppliedImpulse();
        }
        if (ev.contactCount > 0) {
            const btVector3& p0 = ev.points[0].position;
            ev.velocityOfBRelativeToA = PointVelocity(*l.b, p0) - PointVelocity(*l.a, p0);
        }
        // A body that broke in this step is frozen by the guards next; its contact is no news.
        bool finite = IsFinite(ev.impulseOnA) && IsFinite(ev.velocityOfBRelativeToA);
        for (int p = 0; p < ev.contactCount; ++p) finite = finite && IsFinite(ev.points[p].position);
        // The pair goes along with its event; if it stayed, the next step would take it for a
        // running contact and never report an enter.
        if (!finite) {
            outEvents.pop_back();
            _pairs.Erase(key);
        }
    }
}

void ContactTracker::Sweep(std::vector<ContactEvent>& outEvents) {
    _pairs.Sweep([&](PairSlot& e, PairData& d) {
        if (e.stamp == _step) return true;
        // The cached object pointers are used only within the epoch they were fetched in; after a
        // change both colliders are looked up again before anything is read through them.
        if (e.epoch != _epoch) {
            ColliderState* a = Resolve(d.colliderA, d.serialA);
            ColliderState* b = Resolve(d.colliderB, d.serialB);
            if (!a || !b) return false;  // one of them left the world: no exit, by design
            d.objectA = EngineObject(*a);
            d.objectB = EngineObject(*b);
            e.epoch = _epoch;
        }
        if (!d.objectA || !d.objectB) return false;
        if (!d.objectA->isActive() && !d.objectB->isActive()) {
            e.stamp = _step;  // both asleep: still touching
            return true;
        }
        // Only triggers report an exit; a collision pair ends silently. The colliders come in
        // serial order here, which can be the reverse of the enter event.
        if (d.trigger) {
            ContactEvent& ev = outEvents.emplace_back();
            ev.kind = ContactEvent::Kind::TriggerExit;
            ev.colliderA = d.colliderA;
            ev.colliderB = d.colliderB;
        }
        return false;
    });
}

}  // namespace Engine::detail
