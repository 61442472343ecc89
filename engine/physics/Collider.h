#pragma once
// Base of the collision shapes. A collider on an object with a Rigidbody, or below one, is part
// of that body (the nearest body above it); any other collider is static level geometry.
// Enabling and disabling the collider or its object adds it to and removes it from the physics
// world; removing sends no OnTriggerExit (trigger volumes are switched off on purpose in game
// code and must not fire their exit handlers).
#include <memory>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/ReflectMacros.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/LayerMask.h"

namespace Engine {

class PhysicMaterial;
class PhysicsWorld;
class Rigidbody;
namespace detail {
struct Access;
struct ColliderState;
}  // namespace detail

class Collider : public Component {
    SANDBOX_REFLECT(Collider);

public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool value);

    // The body this collider moves with; null for static colliders and while not in the world.
    Rigidbody* AttachedRigidbody() const;

    // Null means the engine default (PhysicMaterial::Default()).
    const std::shared_ptr<PhysicMaterial>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<PhysicMaterial> material);
    const PhysicMaterial& EffectiveMaterial() const;

    // Layers this collider never collides with or triggers on, whatever the matrix says.
    LayerMask ExcludeLayers() const { return _excludeLayers; }
    void SetExcludeLayers(LayerMask layers);

    // World-space box around the shape as the physics world last placed it; empty (zero size at
    // the object's position) while the collider is not in the world.
    Bounds GetBounds() const;

    // The geometry, in the object's space before scale.
    virtual ColliderShape Shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Subclasses call this after changing size, radius, height, centre or mesh at run time.
    void GeometryChanged();

private:
    friend class PhysicsWorld;
    friend struct detail::Access;

    bool _isTrigger = false;
    std::shared_ptr<PhysicMaterial> _material;
    LayerMask _excludeLayers;
    std::unique_ptr<detail::ColliderState> _state;
};

}  // namespace Engine
