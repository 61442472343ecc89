/*
 * Builds the visible body once, from the humanoid's list of parts. Each part with a bone and a
 * shape becomes a primitive mesh attached to that bone, and the renderer then gets one tinted
 * material per PartColor. A part's material index is its PartColor value, so the material list has
 * to stay in enum order.
 */
#include "game/player/HumanoidBody.h"

#include <algorithm>

#include "engine/anim/Humanoid.h"
#include "engine/render/Primitives.h"
#include "engine/render/SegmentedRenderer.h"

using namespace Engine;

SANDBOX_DESCRIBE(HumanoidBody) { t.Field("_material", &HumanoidBody::_material); }

void HumanoidBody::OnStart() { Build(); }

void HumanoidBody::Build() {
    if (_built) return;
    auto* humanoid = GetComponentInChildren<Humanoid>(true);
    auto* renderer = GetComponent<SegmentedRenderer>();
    if (!humanoid || !renderer) {
        Log::Error("{}: HumanoidBody needs a Humanoid and a SegmentedRenderer", Name());
        return;
    }
    // Set only after both components were found, so a failed call can be repeated.
    _built = true;
    renderer->parts.clear();
    for (const BodyPart& part : humanoid->Parts()) {
        Transform* bone = humanoid->Bone(part.bone);
        if (!bone || part.shape == PartShape::None) continue;
        RendererPart rp;
        rp.bone = bone;
        rp.offsetPosition = part.center;
        rp.materialIndex = static_cast<int>(part.color);
        switch (part.shape) {
            case PartShape::Capsule: {
                // A depth of zero or less means a round capsule. The smaller half-width becomes
                // the radius, so the stretch is never below 1: 0.1 by 0.15 gives r = 0.1, sx = 1
                // and sz = 1.5.
                const float r = std::min(part.size.x, part.size.z > 0 ? part.size.z : part.size.x);
                rp.mesh = Primitives::Capsule(r, part.size.y, 16, 6);
                // Elliptic capsules: stretch the round one across its second cross axis.
                const float sx = part.size.x / r, sz = (part.size.z > 0 ? part.size.z : part.size.x) / r;
                // A quarter turn lays the capsule along X for axis 0 and along Z for axis 2; any
                // other axis leaves it upright.
                if (part.axis == 0) {
                    rp.offsetRotation = Math::AngleAxis(90, Math::Forward);
                    rp.offsetScale = {sx, 1, sz};
                } else if (part.axis == 2) {
                    rp.offsetRotation = Math::AngleAxis(90, Math::Right);
                    rp.offsetScale = {sx, 1, sz};
                } else {
                    rp.offsetScale = {sx, 1, sz};
                }
                break;
            }
            case PartShape::Box: rp.mesh = Primitives::Box(part.size); break;
            case PartShape::Sphere: rp.mesh = Primitives::Sphere(part.size.x, 16, 10); break;
            // This continues the for loop, so an unknown shape adds no part.
            default: continue;
        }
        renderer->parts.push_back(std::move(rp));
    }
    std::shared_ptr<Material> base = _material ? _material : Material::Create("Standard");
    std::vector<std::shared_ptr<Material>> slots;
    for (int s = 0; s < static_cast<int>(PartColor::Count); ++s) {
        // Each slot tints its own copy, leaving the base material and the other slots unchanged.
        auto m = base->Clone();
        m->SetColor("_Color", humanoid->PartColorOf(static_cast<PartColor>(s)));
        slots.push_back(std::move(m));
    }
    renderer->SetSharedMaterials(std::move(slots));
}
