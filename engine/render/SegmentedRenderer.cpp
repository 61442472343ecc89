/*
 * Draws a body made of rigid meshes, each placed by its own bone. PartMatrix computes a part's
 * world matrix, and both GetBounds and CollectDraws go through it, so the bounds and the drawn
 * meshes agree. Matrices are worked out on every call, so moving a bone needs no notice to this
 * class.
 */
#include "engine/render/SegmentedRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/FrameBuilder.h"

namespace Engine {

SANDBOX_DESCRIBE(RendererPart) {
    t.Field("bone", &RendererPart::bone)
        .Field("mesh", &RendererPart::mesh)
        .Field("offsetPosition", &RendererPart::offsetPosition)
        .Field("offsetScale", &RendererPart::offsetScale)
        .Field("offsetRotation", &RendererPart::offsetRotation)
        .Field("materialIndex", &RendererPart::materialIndex)
        .Field("visible", &RendererPart::visible);
}

SANDBOX_DESCRIBE(SegmentedRenderer) { t.Base<Renderer>().Field("parts", &SegmentedRenderer::parts); }

void SegmentedRenderer::AddPart(Transform* bone, std::shared_ptr<Mesh> mesh, const glm::vec3& offsetPosition,
                                const glm::vec3& offsetScale, const glm::quat& offsetRotation, int materialIndex) {
    RendererPart p;
    p.bone = bone;
    p.mesh = std::move(mesh);
    p.offsetPosition = offsetPosition;
    p.offsetScale = offsetScale;
    p.offsetRotation = offsetRotation;
    p.materialIndex = materialIndex;
    parts.push_back(std::move(p));
}

glm::mat4 SegmentedRenderer::PartMatrix(const RendererPart& part) const {
    const Transform* bone = part.bone.Get();
    const glm::mat4& base = bone ? bone->LocalToWorldMatrix() : GetTransform()->LocalToWorldMatrix();
    // Read right to left: the mesh is scaled, then rotated, then moved, and only then carried by
    // the bone. With scale 2 and offset (1, 0, 0), mesh point (1, 0, 0) lands at (3, 0, 0) in bone
    // space. A part without a bone follows the renderer's own transform.
    glm::mat4 offset = glm::translate(glm::mat4(1.0f), part.offsetPosition) * glm::mat4_cast(part.offsetRotation) *
                       glm::scale(glm::mat4(1.0f), part.offsetScale);
    return base * offset;
}

Bounds SegmentedRenderer::GetBounds() const {
    bool any = false;
    Bounds b(GetTransform()->Position(), glm::vec3(0.0f));
    for (const RendererPart& p : parts) {
        if (!p.mesh) continue;
        Bounds pb = p.mesh->GetBounds().Transformed(PartMatrix(p));
        // The first mesh replaces the zero-size starting box, which would otherwise stretch the
        // result to the renderer's position. Hidden parts still count.
        if (!any) b = pb;
        else b.Encapsulate(pb);
        any = true;
    }
    return b;
}

void SegmentedRenderer::CollectDraws(FrameBuilder& builder) const {
    const auto& mats = SharedMaterials();
    if (mats.empty()) return;
    for (const RendererPart& p : parts) {
        if (!p.mesh || !p.visible) continue;
        // The early return above keeps the upper limit at 0 or more, as clamp requires. With two
        // materials, index 5 uses slot 1 and -1 uses slot 0.
        size_t mi = static_cast<size_t>(std::clamp(p.materialIndex, 0, static_cast<int>(mats.size()) - 1));
        if (mats[mi]) builder.AddMesh(*this, *p.mesh, *mats[mi], PartMatrix(p));
    }
}

}  // namespace Engine
