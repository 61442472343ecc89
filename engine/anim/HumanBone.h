#pragma once
// The bones of our humanoid, in parent-before-child order (an index loop is a forward pass).
// Rest pose: every local rotation is identity, the body stands facing +Z with the arms
// hanging at its sides, so clips and solvers can treat local rotations as joint angles.
#include <array>
#include <cstdint>
#include <string_view>

namespace Engine {

enum class HumanBone : uint8_t {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    LeftToes,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    RightToes,
    Count
};

inline constexpr int HumanBoneCount = static_cast<int>(HumanBone::Count);

// Parts of the body that masks select. Root is the model's own motion (root motion).
enum class BodyRegion : uint8_t { Root, Body, Head, LeftArm, RightArm, LeftLeg, RightLeg, Count };

namespace HumanBones {
std::string_view Name(HumanBone bone);
// HumanBone::Count when the name is not a humanoid bone.
HumanBone FromName(std::string_view name);
// HumanBone::Count for the hips.
HumanBone Parent(HumanBone bone);
BodyRegion Region(HumanBone bone);
// The same bone on the other side (itself for the centre line).
HumanBone Mirror(HumanBone bone);
std::string_view RegionName(BodyRegion region);
BodyRegion RegionFromName(std::string_view name);  // BodyRegion::Count when unknown
inline int Index(HumanBone bone) { return static_cast<int>(bone); }
inline HumanBone At(int index) { return static_cast<HumanBone>(index); }
}  // namespace HumanBones

}  // namespace Engine
