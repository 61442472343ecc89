#pragma once
// What the UI hands the renderer: triangles in screen pixels (or world units for a
// world-space canvas) grouped into batches by texture, kind and clip rectangle. The
// renderer draws screen-space lists after the 3D scene and post-processing, in sort order.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"

namespace Engine {

class Texture;

struct UIVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

enum class UIBatchKind : uint8_t { Image, Text };

struct UIBatch {
    const Texture* texture = nullptr;  // null draws plain colour
    UIBatchKind kind = UIBatchKind::Image;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    glm::vec4 clip{0.0f, 0.0f, -1.0f, -1.0f};  // screen rectangle x0, y0, x1, y1; none when x1 < x0
};

class UIDrawList {
public:
    bool worldSpace = false;
    int sortOrder = 0;
    std::vector<UIVertex> vertices;
    std::vector<UIBatch> batches;

    void Clear() {
        vertices.clear();
        batches.clear();
    }
    // Corners in order bottom-left, top-left, top-right, bottom-right; uv as (u0, v0, u1, v1).
    void AddQuad(const glm::vec3 corners[4], const glm::vec4& uv, const glm::vec4& color, const Texture* texture,
                 UIBatchKind kind = UIBatchKind::Image, const glm::vec4& clip = glm::vec4(0, 0, -1, -1));
    // A convex polygon (fan) with per-vertex uv, for radial fills.
    void AddPolygon(const glm::vec3* points, const glm::vec2* uvs, int count, const glm::vec4& color,
                    const Texture* texture, const glm::vec4& clip = glm::vec4(0, 0, -1, -1));
    int BatchCount() const { return static_cast<int>(batches.size()); }

private:
    UIBatch& BatchFor(const Texture* texture, UIBatchKind kind, const glm::vec4& clip);
};

// Supplies the UI lists each frame (the UI module registers one with the RenderSystem).
class IUIDrawSource {
public:
    virtual ~IUIDrawSource() = default;
    virtual void CollectDrawLists(std::vector<const UIDrawList*>& outLists) = 0;
};

}  // namespace Engine
