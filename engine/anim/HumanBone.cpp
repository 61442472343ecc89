/*
 * Answers questions about the humanoid skeleton from one constant table: names, parents, body
 * regions and mirrored bones. Lookups by bone index straight into the table, while lookups by name
 * scan it. Unknown input gives Count or an empty name, so callers can test the result.
 */
#include "engine/anim/HumanBone.h"

namespace Engine::HumanBones {
namespace {

struct BoneInfo {
    std::string_view name;
    HumanBone parent;
    BodyRegion region;
    HumanBone mirror;
};

using B = HumanBone;
using R = BodyRegion;

// Rows must stay in the order of the HumanBone enum, because the enum value is the index. A
// missing row would still compile: it would be zeroed, leaving an empty name and Hips as parent.
// Mirror entries come in pairs, so mirroring twice returns the same bone.
constexpr std::array<BoneInfo, HumanBoneCount> Table{{
    {"Hips", B::Count, R::Body, B::Hips},
    {"Spine", B::Hips, R::Body, B::Spine},
    {"Chest", B::Spine, R::Body, B::Chest},
    {"Neck", B::Chest, R::Head, B::Neck},
    {"Head", B::Neck, R::Head, B::Head},
    {"LeftShoulder", B::Chest, R::LeftArm, B::RightShoulder},
    {"LeftUpperArm", B::LeftShoulder, R::LeftArm, B::RightUpperArm},
    {"LeftLowerArm", B::LeftUpperArm, R::LeftArm, B::RightLowerArm},
    {"LeftHand", B::LeftLowerArm, R::LeftArm, B::RightHand},
    {"RightShoulder", B::Chest, R::RightArm, B::LeftShoulder},
    {"RightUpperArm", B::RightShoulder, R::RightArm, B::LeftUpperArm},
    {"RightLowerArm", B::RightUpperArm, R::RightArm, B::LeftLowerArm},
    {"RightHand", B::RightLowerArm, R::RightArm, B::LeftHand},
    {"LeftUpperLeg", B::Hips, R::LeftLeg, B::RightUpperLeg},
    {"LeftLowerLeg", B::LeftUpperLeg, R::LeftLeg, B::RightLowerLeg},
    {"LeftFoot", B::LeftLowerLeg, R::LeftLeg, B::RightFoot},
    {"LeftToes", B::LeftFoot, R::LeftLeg, B::RightToes},
    {"RightUpperLeg", B::Hips, R::RightLeg, B::LeftUpperLeg},
    {"RightLowerLeg", B::RightUpperLeg, R::RightLeg, B::LeftLowerLeg},
    {"RightFoot", B::RightLowerLeg, R::RightLeg, B::LeftFoot},
    {"RightToes", B::RightFoot, R::RightLeg, B::LeftToes},
}};

// Same rule as the bone table: the order must follow BodyRegion.
constexpr std::array<std::string_view, static_cast<int>(BodyRegion::Count)> RegionNames{
    "Root", "Body", "Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"};

}  // namespace

std::string_view Name(HumanBone bone) { return bone < B::Count ? Table[Index(bone)].name : std::string_view{}; }

// The match is exact and case-sensitive, so "hips" gives Count.
HumanBone FromName(std::string_view name) {
    for (int i = 0; i < HumanBoneCount; ++i)
        if (Table[i].name == name) return At(i);
    return B::Count;
}

// Count stands both for the parent of the hips and for an invalid bone, so walking up the parents
// ends at Count.
HumanBone Parent(HumanBone bone) { return bone < B::Count ? Table[Index(bone)].parent : B::Count; }
BodyRegion Region(HumanBone bone) { return bone < B::Count ? Table[Index(bone)].region : R::Count; }
HumanBone Mirror(HumanBone bone) { return bone < B::Count ? Table[Index(bone)].mirror : B::Count; }

std::string_view RegionName(BodyRegion region) {
    return region < R::Count ? RegionNames[static_cast<int>(region)] : std::string_view{};
}

BodyRegion RegionFromName(std::string_view name) {
    for (int i = 0; i < static_cast<int>(R::Count); ++i)
        if (RegionNames[i] == name) return static_cast<BodyRegion>(i);
    return R::Count;
}

}  // namespace Engine::HumanBones
