#pragma once
// From a physics-engine object back to our colliders and bodies.
#include "engine/physics/detail/BodyState.h"
#include "engine/physics/detail/ColliderState.h"

namespace Engine::detail {

// The body an engine object moves with: the body itself, or the body a trigger belongs to.
inline BodyState* BodyOf(const btCollisionObject* o) {
    switch (o->getUserIndex()) {
        case LinkBody: return static_cast<BodyState*>(o->getUserPointer());
        case LinkCollider: return static_cast<ColliderState*>(o->getUserPointer())->attachedState;
        default: return nullptr;
    }
}

// The collider of an engine object; `childIndex` picks the part of a body's compound shape.
inline ColliderState* ColliderAt(const btCollisionObject* o, int childIndex) {
    switch (o->getUserIndex()) {
        case LinkBody: {
            const BodyState* b = static_cast<const BodyState*>(o->getUserPointer());
            if (b->single) return b->single;
            if (b->solids.empty()) return nullptr;
            return childIndex >= 0 && static_cast<size_t>(childIndex) < b->solids.size()
                       ? b->solids[static_cast<size_t>(childIndex)]
                       : nullptr;
        }
        case LinkCollider: return static_cast<ColliderState*>(o->getUserPointer());
        default: return nullptr;
    }
}

// Objects whose contacts all belong to one collider carry that collider's serial in user index 3
// (-1 otherwise), so contact tracking can key a pair without visiting our states.
inline int SingleSerial(const btCollisionObject* o) { return o->getUserIndex3(); }

inline bool IsTriggerObject(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

inline bool IsDynamicBody(const btCollisionObject* o) {
    return o->getInternalType() == btCollisionObject::CO_RIGID_BODY && !o->isStaticOrKinematicObject();
}

}  // namespace Engine::detail
