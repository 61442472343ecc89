/*
 * Stores a triangle mesh and lends it to the physics code without copying it.
 */
#include "engine/physics/MeshCollider.h"

#include <utility>

#include "engine/core/Reflection.h"

namespace Engine {

SANDBOX_DESCRIBE(MeshCollider) {
    t.Base<Collider>().Field("_vertices", &MeshCollider::_vertices).Field("_indices", &MeshCollider::_indices);
}

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<int> indices) {
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    GeometryChanged();
}
ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    // Borrowed pointers to the members: they must not be used after this collider is destroyed,
    // and SetMesh changes what they show.
    s.vertices = &_vertices;
    s.indices = &_indices;
    return s;
}

}  // namespace Engine
