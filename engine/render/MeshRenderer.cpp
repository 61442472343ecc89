#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/FrameBuilder.h"

namespace Engine {

SANDBOX_REGISTER(MeshRenderer) { t.Base<Renderer>().Field("mesh", &MeshRenderer::mesh); }

Bounds MeshRenderer::bounds() const {
    if (!mesh) return Bounds(transform()->position(), glm::vec3(0.0f));
    return mesh->bounds().Transformed(transform()->localToWorldMatrix());
}

void MeshRenderer::CollectDraws(FrameBuilder& builder) const {
    if (!mesh || sharedMaterials().empty()) return;
    const glm::mat4& m = transform()->localToWorldMatrix();
    for (const auto& mat : sharedMaterials())
        if (mat) builder.AddMesh(*this, *mesh, *mat, m);
}

}  // namespace Engine
