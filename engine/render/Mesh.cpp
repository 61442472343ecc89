/*
 * Derives bounds and smooth normals from a mesh's triangles and hands out the built-in shapes.
 * Both recalculations work from the current vertex positions; only the normals one also marks the
 * mesh changed for the GPU copy. Primitives are built on first request and then shared, so editing
 * one would alter it for every user.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <mutex>

#include "engine/render/Primitives.h"

namespace Engine {

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        _bounds = Bounds();
        return;
    }
    // Starts from a real vertex, not zero, so a mesh spanning x 2 to 5 does not stretch to the
    // origin.
    glm::vec3 mn = vertices[0].position, mx = mn;
    for (const Vertex& v : vertices) {
        mn = glm::min(mn, v.position);
        mx = glm::max(mx, v.position);
    }
    _bounds = Bounds::FromMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
    for (Vertex& v : vertices) v.normal = glm::vec3(0.0f);
    // The bound skips an incomplete last triangle: seven indices give two.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vertex& a = vertices[indices[i]];
        Vertex& b = vertices[indices[i + 1]];
        Vertex& c = vertices[indices[i + 2]];
        // Left unnormalised on purpose: its length is twice the triangle's area, so larger faces
        // weigh more in the shared normal.
        glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (Vertex& v : vertices) {
        float len = glm::length(v.normal);
        // Unused vertices and those with only degenerate triangles sum to about zero; pointing
        // them up avoids dividing by zero.
        v.normal = len > 1e-12f ? v.normal / len : glm::vec3(0, 1, 0);
    }
    MarkChanged();
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    static std::mutex mutex;
    static std::array<std::shared_ptr<Mesh>, 7> cache;
    // Held while building too, so two threads cannot both create the same shape.
    std::lock_guard lock(mutex);
    // The enum value is the index, so a new PrimitiveType needs a larger array and its own case.
    auto& slot = cache[static_cast<size_t>(type)];
    if (!slot) {
        switch (type) {
            case PrimitiveType::Box: slot = Primitives::Box(); break;
            case PrimitiveType::Sphere: slot = Primitives::Sphere(); break;
            case PrimitiveType::Capsule: slot = Primitives::Capsule(); break;
            case PrimitiveType::Cylinder: slot = Primitives::Cylinder(); break;
            case PrimitiveType::Cone: slot = Primitives::Cone(); break;
            case PrimitiveType::Plane: slot = Primitives::Plane(); break;
            case PrimitiveType::Quad: slot = Primitives::Quad(); break;
        }
    }
    return slot;
}

std::shared_ptr<Mesh> Mesh::PrimitiveByName(std::string_view name) {
    static constexpr std::pair<std::string_view, PrimitiveType> Names[] = {
        {"box", PrimitiveType::Box},         {"cube", PrimitiveType::Box},          {"sphere", PrimitiveType::Sphere},
        {"capsule", PrimitiveType::Capsule}, {"cylinder", PrimitiveType::Cylinder}, {"cone", PrimitiveType::Cone},
        {"plane", PrimitiveType::Plane},     {"quad", PrimitiveType::Quad},
    };
    // Matching is exact and case-sensitive; "box" and "cube" return the same mesh object.
    for (auto& [n, t] : Names)
        if (n == name) return Primitive(t);
    return nullptr;
}

}  // namespace Engine
