#pragma once
// A mark projected onto a surface: the projector looks along its +Z into the surface and
// draws its material over a size.x by size.y rectangle there, lifted by `surfaceOffset`
// towards the viewer so it never fights the surface for depth.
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
    static bool HideMeshes;

    // Places a projector at `point` looking into the surface along -`normal`, with a spin
    // of `angleDegrees` about the normal.
    void PlaceOnSurface(const glm::vec3& point, const glm::vec3& normal, float angleDegrees = 0.0f);

    Bounds bounds() const override;
    void CollectDraws(FrameBuilder& builder) const override;
};

}  // namespace Engine
