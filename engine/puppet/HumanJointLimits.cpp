#include "engine/puppet/HumanJointLimits.h"

#include <array>

#include "engine/core/MathUtil.h"

namespace Engine {
namespace {

using B = HumanBone;

struct Row {
    B bone, parent;
    glm::vec3 axis, secondary;
    float low, high, swing1, swing2;
    glm::vec3 centre;  // degrees about x, then y, then z
};

const glm::vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};

// Left side and centre line; the right side is the mirror image.
const Row Rows[] = {
    // Trunk: bends forward more than back, twists and leans a little at each level.
    {B::Spine, B::Hips, X, Y, -20, 35, 20, 20, {0, 0, 0}},
    {B::Chest, B::Spine, X, Y, -15, 25, 20, 15, {0, 0, 0}},
    // Head and neck together on the chest: nod, turn, tilt.
    {B::Head, B::Chest, X, Y, -45, 50, 60, 35, {0, 0, 0}},
    // Shoulder: the twist raises the arm sideways (to 150, in by 15); swing 1 turns the arm about
    // itself; swing 2 swings it forward and back around 30 degrees forward (110 forward, 50 back).
    {B::LeftUpperArm, B::Chest, Z, Y, -150, 15, 70, 80, {-30, 0, 0}},
    // Elbow: bends forward only; the forearm (with the hand) turns about itself.
    {B::LeftLowerArm, B::LeftUpperArm, X, Y, -145, 3, 70, 4, {0, 0, 0}},
    // Hip: 115 forward, 20 back; turns 35 each way; out 38 and in 22 around a slight spread.
    {B::LeftUpperLeg, B::Hips, X, Y, -115, 20, 35, 30, {0, 0, -8}},
    // Knee: bends back only.
    {B::LeftLowerLeg, B::LeftUpperLeg, X, Y, -3, 140, 8, 4, {0, 0, 0}},
    // Ankle: toes up 25, down 45; a little turn, some roll.
    {B::LeftFoot, B::LeftLowerLeg, X, Y, -25, 45, 12, 20, {0, 0, 0}},
};

glm::quat CentreOf(const glm::vec3& degrees) {
    return Math::AngleAxis(degrees.x, X) * Math::AngleAxis(degrees.y, Y) * Math::AngleAxis(degrees.z, Z);
}

HumanJointLimits Make(const Row& s, bool mirror) {
    HumanJointLimits j;
    j.bone = mirror ? HumanBones::Mirror(s.bone) : s.bone;
    j.parent = mirror ? HumanBones::Mirror(s.parent) : s.parent;
    j.axis = s.axis;
    j.secondaryAxis = s.secondary;
    j.swing1 = s.swing1;
    j.swing2 = s.swing2;
    // Mirroring across the body's middle keeps turns about x and turns those about y and z the
    // other way.
    const bool flips = mirror && glm::dot(s.axis, X) < 0.5f;
    j.lowTwist = flips ? -s.high : s.low;
    j.highTwist = flips ? -s.low : s.high;
    const glm::vec3 c = mirror ? glm::vec3(s.centre.x, -s.centre.y, -s.centre.z) : s.centre;
    j.centre = CentreOf(c);
    return j;
}

const std::array<HumanJointLimits, HumanBoneCount>& Table() {
    static const std::array<HumanJointLimits, HumanBoneCount> Table = [] {
        std::array<HumanJointLimits, HumanBoneCount> t{};
        for (const Row& s : Rows) {
            t[HumanBones::Index(s.bone)] = Make(s, false);
            if (HumanBones::Mirror(s.bone) != s.bone) {
                const HumanJointLimits m = Make(s, true);
                t[HumanBones::Index(m.bone)] = m;
            }
        }
        return t;
    }();
    return Table;
}

}  // namespace

const HumanJointLimits* HumanJointLimits::For(HumanBone bone) {
    if (bone >= HumanBone::Count) return nullptr;
    const HumanJointLimits& j = Table()[HumanBones::Index(bone)];
    return j.bone == bone ? &j : nullptr;
}

}  // namespace Engine
