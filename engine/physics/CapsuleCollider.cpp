/*
 * Stores a capsule's measures and hands them out unchanged as a ColliderShape. Each setter assigns
 * and then reports the change, even if the value is the same.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Reflection.h"

namespace Engine {

SANDBOX_DESCRIBE(CapsuleCollider) {
    t.Base<Collider>()
        .Field("_center", &CapsuleCollider::_center)
        .Field("_radius", &CapsuleCollider::_radius)
        .Field("_height", &CapsuleCollider::_height)
        .Field("_direction", &CapsuleCollider::_direction);
}

void CapsuleCollider::SetCenter(const glm::vec3& c) {
    _center = c;
    GeometryChanged();
}
void CapsuleCollider::SetRadius(float r) {
    _radius = r;
    GeometryChanged();
}
void CapsuleCollider::SetHeight(float h) {
    _height = h;
    GeometryChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    // The axis is stored as given; the navigation bake clamps it to 0..2 when it reads the shape.
    _direction = axis;
    GeometryChanged();
}
ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = _center;
    s.radius = _radius;
    s.height = _height;
    s.direction = _direction;
    return s;
}

}  // namespace Engine
