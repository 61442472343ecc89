/*
 * Stores the points of a line and turns them into bounds and a single draw request. Points are
 * kept exactly as given; useWorldSpace decides only on reading, in WorldPosition, whether the
 * transform is applied. Bounds are recomputed from the points on each call, so edits need no
 * notification.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/FrameBuilder.h"

namespace Engine {

SANDBOX_DESCRIBE(LineRenderer) {
    t.Base<Renderer>()
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("positions", &LineRenderer::_positions);
}

LineRenderer::LineRenderer() {
    castShadows = false;
    _positions.reserve(8);
}

// Growing keeps the existing points and adds zeros, shrinking drops the tail, and a negative count
// empties the line.
void LineRenderer::SetPositionCount(int count) {
    _positions.resize(static_cast<size_t>(std::max(0, count)), glm::vec3(0.0f));
}

// Never grows the line, so the count has to be set first; an index outside it is ignored.
void LineRenderer::SetPosition(int index, const glm::vec3& p) {
    if (index < 0 || index >= PositionCount()) return;
    _positions[static_cast<size_t>(index)] = p;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return glm::vec3(0.0f);
    return _positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const glm::vec3> points) {
    // assign() reuses the capacity, so beams updated every frame do not allocate.
    _positions.assign(points.begin(), points.end());
}

glm::vec3 LineRenderer::WorldPosition(int index) const {
    glm::vec3 p = GetPosition(index);
    return useWorldSpace ? p : GetTransform()->TransformPoint(p);
}

Bounds LineRenderer::GetBounds() const {
    if (_positions.empty()) return Bounds(GetTransform()->Position(), glm::vec3(0.0f));
    Bounds b(WorldPosition(0), glm::vec3(0.0f));
    for (int i = 1; i < PositionCount(); ++i) b.Encapsulate(WorldPosition(i));
    // Half the widest end pads every axis, since the ribbon can turn any way: the default width
    // 0.1 adds 0.05.
    float w = std::max(startWidth, endWidth) * widthMultiplier * 0.5f;
    b.extents += glm::vec3(w);
    return b;
}

void LineRenderer::CollectDraws(FrameBuilder& builder) const {
    // One point spans no segment, and only the first material slot is drawn.
    if (_positions.size() < 2 || SharedMaterials().empty() || !SharedMaterials()[0]) return;
    builder.AddLine(*this, *SharedMaterials()[0]);
}

}  // namespace Engine
