#pragma once
// The humanoid skeleton of a model: its bone transforms by HumanBone, its proportions and
// the segmented body the renderer draws (one rigid part per bone, each tinted by a slot of
// the skin's palette and drawn with the skin material). On creation it finds the bones below
// its object by name, and builds the whole skeleton from `_height` when there is none, so a
// template needs only {"type": "Humanoid", "_height": 1.8}.
#include <array>
#include <string>
#include <vector>

#include "engine/anim/HumanBone.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {

class Transform;

class Humanoid : public Behaviour {
    SANDBOX_REFLECT(Humanoid);

public:
    // Builds a skeleton under `root` (the model object) and returns its Humanoid.
    static Humanoid* Create(GameObject& root, float height = HumanoidRig::ReferenceHeight, float bulk = 1.0f);

    Transform* Bone(HumanBone bone) const { return _bones[HumanBones::Index(bone)].Get(); }
    const HumanoidRig& Rig() const { return _rig; }
    float Height() const { return _rig.Height(); }
    float FootBottomHeight() const { return _rig.FootBottomHeight(); }
    // Height over the reference rig: clips authored for 1.8 m play scaled by this.
    float Scale() const { return _rig.Scale(); }
    bool IsValid() const;

    // Drawing: the parts (from the rig), the material and the palette (one colour per
    // PartColor slot). Skins change the palette and the material.
    const std::array<BodyPart, HumanBoneCount>& Parts() const { return _rig.Parts(); }
    const std::string& SkinMaterial() const { return _skinMaterial; }
    void SetSkinMaterial(std::string path) { _skinMaterial = std::move(path); }
    Color PartColorOf(PartColor slot) const;
    void SetPartColor(PartColor slot, const Color& color);
    // Raised when the skin's look (palette or material) changes, for the renderer.
    Event<> OnLookChanged;
    // Raised when a new skeleton replaced the old one (players bind to the new bones).
    Event<> OnSkeletonBuilt;

    // The rig from `_height` and the bones, found or built, as OnCreate makes them; for code that
    // needs the skeleton before the Humanoid's own creation has run. Does nothing the second time.
    void EnsureBuilt();
    // Finds the bones again (after the hierarchy was rebuilt by hand).
    void FindBones();
    // Puts every bone back in the rest pose.
    void ResetPose();

    void OnCreate() override;

private:
    void Build();

    float _height = HumanoidRig::ReferenceHeight;
    float _bulk = 1.0f;
    std::string _skinMaterial = "materials/skin.json";
    std::vector<Color> _palette;
    HumanoidRig _rig = HumanoidRig::FromHeight();
    std::array<Ref<Transform>, HumanBoneCount> _bones;
    bool _ensured = false;
};

}  // namespace Engine
