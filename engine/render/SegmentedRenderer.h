#pragma once
// One renderer for a jointed body: rigid parts (a mesh each) bound to bones. Each part
// follows its bone's world matrix times its own offset, so a ragdoll or an animated rig
// is drawn without skinning, and swapping the material list re-skins the whole body at once.
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace Engine {

struct RendererPart {
    SANDBOX_REFLECT(RendererPart);

public:
    Ref<Transform> bone;
    std::shared_ptr<Mesh> mesh;
    glm::vec3 offsetPosition{0.0f};
    glm::vec3 offsetScale{1.0f};
    glm::quat offsetRotation{1, 0, 0, 0};
    int materialIndex = 0;
    // A part left undrawn (and casting no shadow): the first-person view hides the head it sits in.
    bool visible = true;
};

class SegmentedRenderer : public Renderer {
    SANDBOX_REFLECT(SegmentedRenderer);

public:
    std::vector<RendererPart> parts;

    // Adds a part; `offset` places the mesh in the bone's space.
    void AddPart(Transform* bone, std::shared_ptr<Mesh> mesh, const glm::vec3& offsetPosition = glm::vec3(0.0f),
                 const glm::vec3& offsetScale = glm::vec3(1.0f),
                 const glm::quat& offsetRotation = glm::quat(1, 0, 0, 0), int materialIndex = 0);
    glm::mat4 PartMatrix(const RendererPart& part) const;

    Bounds GetBounds() const override;
    void CollectDraws(FrameBuilder& builder) const override;
};

}  // namespace Engine
