/*
 * Turns quads and convex polygons into one flat triangle list plus batches that each cover a
 * contiguous run of vertices. Both add methods fetch their batch first, then append vertices and
 * raise its count by the same number. Only the last batch can be extended, so overlapping shapes
 * keep the order in which they were added.
 */
#include "engine/render/UIDrawList.h"

namespace Engine {

UIBatch& UIDrawList::BatchFor(const Texture* texture, UIBatchKind kind, const glm::vec4& clip) {
    if (!batches.empty()) {
        UIBatch& last = batches.back();
        if (last.texture == texture && last.kind == kind && last.clip == clip) return last;
    }
    UIBatch& b = batches.emplace_back();
    b.texture = texture;
    b.kind = kind;
    b.clip = clip;
    b.firstVertex = static_cast<uint32_t>(vertices.size());
    return b;
}

void UIDrawList::AddQuad(const glm::vec3 corners[4], const glm::vec4& uv, const glm::vec4& color,
                         const Texture* texture, UIBatchKind kind, const glm::vec4& clip) {
    UIBatch& b = BatchFor(texture, kind, clip);
    const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
    static constexpr int Order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : Order) vertices.push_back({corners[i], uvs[i], color});
    b.vertexCount += 6;
}

void UIDrawList::AddPolygon(const glm::vec3* points, const glm::vec2* uvs, int count, const glm::vec4& color,
                            const Texture* texture, const glm::vec4& clip) {
    // Returning before BatchFor avoids leaving an empty batch. Five points give three triangles,
    // all sharing point 0.
    if (count < 3) return;
    UIBatch& b = BatchFor(texture, UIBatchKind::Image, clip);
    for (int i = 1; i + 1 < count; ++i) {
        vertices.push_back({points[0], uvs[0], color});
        vertices.push_back({points[i], uvs[i], color});
        vertices.push_back({points[i + 1], uvs[i + 1], color});
        b.vertexCount += 3;
    }
}

}  // namespace Engine
