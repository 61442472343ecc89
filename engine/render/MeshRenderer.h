#pragma once
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace Engine {

// Draws one mesh with its first material at the object's transform. Repeated mesh/material
// pairs without per-renderer overrides are drawn instanced.
class MeshRenderer : public Renderer {
    SANDBOX_REFLECT(MeshRenderer);

public:
    std::shared_ptr<Mesh> mesh;

    Bounds GetBounds() const override;
    void CollectDraws(FrameBuilder& builder) const override;
};

}  // namespace Engine
