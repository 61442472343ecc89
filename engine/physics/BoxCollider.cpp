/*
 * Stores a box's centre and size and hands them out as a ColliderShape. The setters assign first
 * and then call GeometryChanged, so the new values are in place when it runs.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Reflection.h"

namespace Engine {

SANDBOX_DESCRIBE(BoxCollider) {
    t.Base<Collider>().Field("_center", &BoxCollider::_center).Field("_size", &BoxCollider::_size);
}

void BoxCollider::SetCenter(const glm::vec3& c) {
    _center = c;
    GeometryChanged();
}
void BoxCollider::SetSize(const glm::vec3& s) {
    _size = s;
    GeometryChanged();
}
ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = _center;
    s.size = _size;
    return s;
}

}  // namespace Engine
