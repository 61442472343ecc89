#pragma once
// A strip of points drawn as a camera-facing ribbon. Texture u runs 0..1 along the whole
// strip, so a texture scale of (n, 1) repeats the texture n times over the line: beams set
// it from their length every frame.
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Renderer.h"

namespace Engine {

class LineRenderer : public Renderer {
    SANDBOX_REFLECT(LineRenderer);

public:
    LineRenderer();

    bool useWorldSpace = true;
    float widthMultiplier = 1.0f;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();

    int PositionCount() const { return static_cast<int>(_positions.size()); }
    void SetPositionCount(int count);
    void SetPosition(int index, const glm::vec3& p);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(std::span<const glm::vec3> points);
    const std::vector<glm::vec3>& Positions() const { return _positions; }
    // A point in world space (local points go through the transform).
    glm::vec3 WorldPosition(int index) const;

    Bounds GetBounds() const override;
    void CollectDraws(FrameBuilder& builder) const override;

private:
    std::vector<glm::vec3> _positions;
};

}  // namespace Engine
