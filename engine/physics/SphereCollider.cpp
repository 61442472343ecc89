/*
 * Registers the sphere's centre and radius as reflected fields and hands them over unscaled as a
 * ColliderShape; both setters store the value before calling GeometryChanged, which announces it.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Reflection.h"

namespace Engine {

SANDBOX_DESCRIBE(SphereCollider) {
    t.Base<Collider>().Field("_center", &SphereCollider::_center).Field("_radius", &SphereCollider::_radius);
}

void SphereCollider::SetCenter(const glm::vec3& c) {
    _center = c;
    GeometryChanged();
}
void SphereCollider::SetRadius(float r) {
    _radius = r;
    GeometryChanged();
}
ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = _center;
    s.radius = _radius;
    return s;
}

}  // namespace Engine
