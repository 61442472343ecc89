#pragma once
// Triangle mesh kept on the CPU (headless runs need bounds and vertices too); the backend
// uploads it on first draw and again after each change.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Bounds.h"
#include "engine/render/GpuResource.h"

namespace Engine {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad };

class Mesh : public GpuResource {
public:
    Mesh() : GpuResource(GpuResourceKind::Mesh) {}

    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles; cross(b - a, c - a) points out of the surface

    const Bounds& GetBounds() const { return _bounds; }
    void RecalculateBounds();
    void RecalculateNormals();
    // Call after editing vertices or indices so bounds and the GPU copy follow.
    void Apply() {
        RecalculateBounds();
        MarkChanged();
    }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }

    // Shared, read-only primitives ("box", "sphere", ...), made once per process.
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    // By name as content files write it; null for an unknown name.
    static std::shared_ptr<Mesh> PrimitiveByName(std::string_view name);

private:
    Bounds _bounds;
};

}  // namespace Engine
