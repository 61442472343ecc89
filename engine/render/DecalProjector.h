#pragma once
// A mark projected onto a surface: the projector looks along its +Z into the surface and
// draws its material over a size.x by size.y rectangle, size.z deep. The triangles of the
// static meshes inside that box are clipped to it (so a scorch wraps over a step and never
// hangs past an edge) and lifted by `surfaceOffset` so they never fight the surface for
// depth. With no static mesh in the box the decal is a flat quad.
#include <vector>

#include "engine/render/FrameData.h"
#include "engine/render/Renderer.h"

namespace Engine {

class DecalProjector : public Renderer {
    SANDBOX_REFLECT(DecalProjector);

public:
    DecalProjector();

    glm::vec3 size{0.3f, 0.3f, 0.3f};
    float surfaceOffset = 0.0005f;
    float fadeFactor = 1.0f;
    float drawDistance = 60.0f;

    // When set, no decal is drawn (a global switch of the decal facility).
    static bool g_hideMeshes;

    // Places a projector at `point` looking into the surface along -`normal`, with a spin
    // of `angleDegrees` about the normal.
    void PlaceOnSurface(const glm::vec3& point, const glm::vec3& normal, float angleDegrees = 0.0f);

    Bounds GetBounds() const override;
    void CollectDraws(FrameBuilder& builder) const override;

    // Projected triangles (world space, uv in the decal's rectangle), rebuilt when the
    // projector moves or resizes. Empty when nothing static lies in the box.
    const std::vector<DynamicVertex>& ProjectedGeometry() const;
    // Drops the cached projection (after the level's static geometry changed).
    void Reproject() { _dirty = true; }

private:
    void Build() const;
    mutable std::vector<DynamicVertex> _geometry;
    mutable uint32_t _builtVersion = 0;
    mutable bool _dirty = true;
    mutable glm::vec3 _builtSize{0.0f};
    mutable float _builtOffset = -1.0f;
};

}  // namespace Engine
