/*
 * Ties a collider's life to the physics world: enabling registers it, disabling or destroying it
 * unregisters it. Property changes on a registered collider only mark its state, and the queries
 * that need an up-to-date result call Flush first. The shared ColliderState holds the
 * registration, the attached body and the built shape.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BodyState.h"
#include "engine/physics/detail/ColliderState.h"

namespace Engine {

SANDBOX_REGISTER(Collider) {
    t.Field("_isTrigger", &Collider::_isTrigger)
        .Field("_material", &Collider::_material)
        .Field("_excludeLayers", &Collider::_excludeLayers);
}

Collider::Collider() : _state(std::make_unique<detail::ColliderState>()) { _state->owner = this; }

Collider::~Collider() {
    // Covers a collider destroyed while still registered, so the world keeps no pointer to it.
    if (_state->registered && _state->world) _state->world->Unregister(*this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = GetWorld().Get<PhysicsWorld>()) w->Register(*this);
}

void Collider::OnDisable() {
    if (_state->registered && _state->world) _state->world->Unregister(*this);
}

void Collider::SetIsTrigger(bool value) {
    if (_isTrigger == value) return;
    _isTrigger = value;
    // Rejoining gives the collider a new identity: what it touched as a solid does not leave
    // or enter as a trigger because of the switch.
    if (PhysicsWorld* w = _state->registered ? _state->world : nullptr) {
        w->Unregister(*this);
        w->Register(*this);
    }
}

Rigidbody* Collider::AttachedRigidbody() const {
    // The body is worked out late, so a pending attachment is settled before the pointer is read.
    if (_state->registered && _state->pendingAttach) _state->world->Flush();
    return _state->attached;
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> material) {
    _material = std::move(material);
    if (_state->registered) _state->world->MarkDirty(*_state);
}

const PhysicMaterial& Collider::EffectiveMaterial() const { return _material ? *_material : PhysicMaterial::Default(); }

void Collider::SetExcludeLayers(LayerMask layers) {
    _excludeLayers = layers;
    if (_state->registered) _state->world->MarkDirty(*_state);
}

Bounds Collider::GetBounds() const {
    const glm::vec3 here = GetTransform()->Position();
    if (!_state->registered) return Bounds(here, glm::vec3(0));
    _state->world->Flush();
    const detail::ColliderState& c = *_state;
    btVector3 mn, mx;
    if (c.object && c.inWorld) {
        // A collider with a collision object of its own is measured at that object's transform.
        c.object->getCollisionShape()->getAabb(c.object->getWorldTransform(), mn, mx);
    } else if (c.attachedState && c.attachedState->inWorld && c.shape && c.childIndex >= 0) {
        // A collider that is a child of a body's shape has no transform of its own there, so its
        // pose is the body's pivot followed by the collider's offset from it.
        const btTransform pose = c.attachedState->pivot * c.localToPivot;
        c.shape->getAabb(pose, mn, mx);
    } else {
        return Bounds(here, glm::vec3(0));
    }
    return Bounds::FromMinMax(detail::ToGlm(mn), detail::ToGlm(mx));
}

void Collider::GeometryChanged() {
    if (_state->registered) _state->world->MarkGeometryChanged(*_state);
    else {
        // With no world to tell, the flag waits in the state. Clearing the report mark lets a bad
        // new shape be reported again.
        _state->shapeDirty = true;
        _state->badShapeReported = false;
    }
}

}  // namespace Engine
