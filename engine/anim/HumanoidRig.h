#pragma once
// Proportions of our humanoid made from one height: the rest offset of every bone, the bone
// lengths solvers need, the foot's sole height, the segmented body (one capsule or box per
// bone) that the renderer draws and the ragdoll builder turns into colliders, and the mass
// share of each segment. Ratios follow adult anthropometric tables, so a taller rig is the
// same body scaled; `bulk` thickens the segments without changing the bone lengths.
#include <algorithm>
#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/HumanBone.h"

namespace Engine {

enum class PartShape : uint8_t { None, Capsule, Box, Sphere };
// Which colour of a skin a part takes (the skin's palette has one entry per slot).
enum class PartColor : uint8_t { Skin, Top, Bottom, Shoes, Count };

// One rigid piece of the segmented body, in the bone's local space.
struct BodyPart {
    HumanBone bone = HumanBone::Hips;
    PartShape shape = PartShape::None;
    // Capsule: x = radius, y = total length along `axis` (caps included), z = a second
    // radius across the other cross axis for a flattened (elliptic) capsule, equal to x for a
    // round one. Box: full extents in the bone's axes. Sphere: radius in x.
    // The cross axes of a capsule are, in order, the two axes other than `axis` (x then z for
    // axis y; y then z for axis x). The caps are half ellipsoids reaching min(x, z) along the
    // axis, so the straight middle is y - 2 min(x, z) long.
    glm::vec3 size{0};
    int axis = 1;  // capsule axis: 0 x, 1 y, 2 z
    glm::vec3 center{0};
    PartColor color = PartColor::Skin;
};

class HumanoidRig {
public:
    static constexpr float ReferenceHeight = 1.8f;

    // A rig standing `height` tall (clamped to 0.2 .. 20); `bulk` scales segment thickness.
    static HumanoidRig FromHeight(float height = ReferenceHeight, float bulk = 1.0f);

    float Height() const { return _height; }
    float Bulk() const { return _bulk; }
    // Height / ReferenceHeight: clips are authored for the reference rig and scaled by this.
    float Scale() const { return _height / ReferenceHeight; }

    // Offset of the bone from its parent in the rest pose (the hips: from the model root).
    const glm::vec3& RestLocalPosition(HumanBone bone) const { return _restLocal[HumanBones::Index(bone)]; }
    // Position in the model's space in the rest pose.
    glm::vec3 RestPosition(HumanBone bone) const;
    // Distance to the bone's main child (upper arm: to the elbow); 0 for end bones.
    float Length(HumanBone bone) const;

    // Ankle height above the sole when the foot is flat.
    float FootBottomHeight() const { return _footBottom; }
    // Heel and ball contact points in the foot bone's space (the sole, at -FootBottomHeight).
    glm::vec3 HeelPoint() const { return _heel; }
    glm::vec3 BallPoint() const { return _ball; }
    float LegLength() const { return Length(HumanBone::LeftUpperLeg) + Length(HumanBone::LeftLowerLeg); }
    float ArmLength() const { return Length(HumanBone::LeftUpperArm) + Length(HumanBone::LeftLowerArm); }

    // The largest round radius that fits inside a part's capsule (colliders are round).
    static float RoundRadius(const BodyPart& part) {
        return part.size.z > 0 ? std::min(part.size.x, part.size.z) : part.size.x;
    }

    const BodyPart& Part(HumanBone bone) const { return _parts[HumanBones::Index(bone)]; }
    const std::array<BodyPart, HumanBoneCount>& Parts() const { return _parts; }
    // Share of the whole body's mass carried by the bone's segment (sums to 1).
    float MassFraction(HumanBone bone) const { return _mass[HumanBones::Index(bone)]; }

private:
    float _height = ReferenceHeight;
    float _bulk = 1.0f;
    float _footBottom = 0.0f;
    glm::vec3 _heel{0}, _ball{0};
    std::array<glm::vec3, HumanBoneCount> _restLocal{};
    std::array<BodyPart, HumanBoneCount> _parts{};
    std::array<float, HumanBoneCount> _mass{};
};

}  // namespace Engine
