/*
 * Places a mesh in the world through its object's transform, for both bounds and draws.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/FrameBuilder.h"

namespace Engine {

SANDBOX_DESCRIBE(MeshRenderer) { t.Base<Renderer>().Field("mesh", &MeshRenderer::mesh); }

Bounds MeshRenderer::GetBounds() const {
    // Without a mesh, the bounds shrink to a point at the object's position.
    if (!mesh) return Bounds(GetTransform()->Position(), glm::vec3(0.0f));
    return mesh->GetBounds().Transformed(GetTransform()->LocalToWorldMatrix());
}

void MeshRenderer::CollectDraws(FrameBuilder& builder) const {
    if (!mesh || SharedMaterials().empty()) return;
    const glm::mat4& m = GetTransform()->LocalToWorldMatrix();
    // Submits the whole mesh once per non-null material, so two materials mean two draws.
    for (const auto& mat : SharedMaterials())
        if (mat) builder.AddMesh(*this, *mesh, *mat, m);
}

}  // namespace Engine
