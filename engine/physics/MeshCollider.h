#pragma once
// Static triangle mesh (level geometry, terrain pieces). On a moving body only kinematic bodies
// may carry one; a dynamic body leaves it out with an error.
#include <vector>

#include "engine/physics/Collider.h"

namespace Engine {

class MeshCollider final : public Collider {
    SANDBOX_REFLECT(MeshCollider);

public:
    // Three indices per triangle; front faces wind clockwise seen from the front.
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<int> indices);
    const std::vector<glm::vec3>& Vertices() const { return _vertices; }
    const std::vector<int>& Indices() const { return _indices; }

    ColliderShape Shape() const override;

private:
    std::vector<glm::vec3> _vertices;
    std::vector<int> _indices;
};

}  // namespace Engine
