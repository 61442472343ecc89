#pragma once
// Finds where contact between two colliders begins (and, for triggers, ends) by comparing the
// engine's contact manifolds of this step with the pairs in contact at the last one. Pairs of
// sleeping bodies are not looked at: their contact cannot change, so they are carried over.
// A collider that leaves the world (disabled, deactivated, destroyed) takes its pairs with it
// without exit events; it gets a new serial when it returns, so it enters afresh.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PairTable.h"

namespace Engine::detail {

struct ColliderState;
class FilteringDispatcher;

struct ContactEvent {
    enum class Kind : uint8_t { TriggerEnter, TriggerExit, CollisionEnter };
    Kind kind = Kind::CollisionEnter;
    Handle colliderA, colliderB;
    // CollisionEnter only; normals point from B towards A, impulse acts on A.
    int contactCount = 0;
    struct Point {
        btVector3 position;
        btVector3 normalOnB;
        float separation;
        float impulse;
    };
    Point points[Collision::MaxContacts];
    btVector3 impulseOnA{0, 0, 0};
    btVector3 velocityOfBRelativeToA{0, 0, 0};
};

class ContactTracker {
public:
    ContactTracker();

    // Reads the dispatcher's manifolds after a step and appends the step's events. `epoch` changes
    // whenever a collider has left the world.
    void Gather(FilteringDispatcher& dispatcher, uint32_t epoch, std::vector<ContactEvent>& outEvents);
    // Forgets every pair (world teardown).
    void Clear() { _pairs.Clear(); }
    int PairCount() const { return _pairs.Count(); }

    // Contact closer than this (metres of overlap allowed negative) counts as touching.
    static constexpr float TouchDistance = 0.005f;

private:
    struct Local {
        ColliderState* a;
        ColliderState* b;
        float minDistance;
        int first;  // first point index in the manifold
    };

    void Process(const btPersistentManifold& m, std::vector<ContactEvent>& outEvents);
    // A trigger touching a convex shape, found without a manifold.
    void ProcessTouch(const btCollisionObject* o0, const btCollisionObject* o1, std::vector<ContactEvent>& outEvents);
    // Records a pair that starts touching (its slot `e` may hold a stale pair of the same key).
    PairSlot* Start(ColliderState& a, ColliderState& b, uint64_t key, PairSlot* e,
                    std::vector<ContactEvent>& outEvents);
    void Sweep(std::vector<ContactEvent>& outEvents);

    PairTable _pairs;
    uint32_t _step = 1;
    uint32_t _epoch = 0;
};

}  // namespace Engine::detail
