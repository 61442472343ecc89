/*
 * Turns one table of rest joints and one of body segments, written for the midline and the left
 * side only, into a whole rig of the asked height. FromHeight places the joints in model space,
 * mirrors the left ones and then subtracts parents to get local offsets, which RestPosition sums
 * back up the chain and Length measures. Segments are scaled by height and thickened by bulk, and
 * their masses are divided by the total at the end, so the shares add up to 1.
 */
#include "engine/anim/HumanoidRig.h"

#include <algorithm>

namespace Engine {
namespace {

using B = HumanBone;

// Rest joint positions of the reference rig (1.8 m) in model space, metres.
struct Joint {
    B bone;
    glm::vec3 position;
};
// The left side lies at negative x and the toes point along positive z. Right bones are absent
// because FromHeight mirrors them from these.
constexpr Joint RestJoints[] = {
    {B::Hips, {0.0f, 0.985f, 0.0f}},
    {B::Spine, {0.0f, 1.090f, -0.005f}},
    {B::Chest, {0.0f, 1.240f, -0.010f}},
    {B::Neck, {0.0f, 1.500f, -0.015f}},
    {B::Head, {0.0f, 1.600f, 0.000f}},
    {B::LeftShoulder, {-0.030f, 1.440f, 0.020f}},
    {B::LeftUpperArm, {-0.185f, 1.445f, -0.015f}},
    {B::LeftLowerArm, {-0.185f, 1.110f, -0.015f}},
    {B::LeftHand, {-0.185f, 0.850f, -0.015f}},
    {B::LeftUpperLeg, {-0.088f, 0.950f, 0.0f}},
    {B::LeftLowerLeg, {-0.088f, 0.512f, 0.0f}},
    {B::LeftFoot, {-0.088f, 0.072f, 0.0f}},
    {B::LeftToes, {-0.088f, 0.022f, 0.145f}},
};

// The child whose offset gives a bone its length.
B MainChild(B bone) {
    switch (bone) {
        // The legs hang from the hips too, but the trunk is the chain that measures them.
        case B::Hips: return B::Spine;
        case B::Spine: return B::Chest;
        case B::Chest: return B::Neck;
        case B::Neck: return B::Head;
        case B::LeftShoulder: return B::LeftUpperArm;
        case B::LeftUpperArm: return B::LeftLowerArm;
        case B::LeftLowerArm: return B::LeftHand;
        case B::RightShoulder: return B::RightUpperArm;
        case B::RightUpperArm: return B::RightLowerArm;
        case B::RightLowerArm: return B::RightHand;
        case B::LeftUpperLeg: return B::LeftLowerLeg;
        case B::LeftLowerLeg: return B::LeftFoot;
        case B::LeftFoot: return B::LeftToes;
        case B::RightUpperLeg: return B::RightLowerLeg;
        case B::RightLowerLeg: return B::RightFoot;
        case B::RightFoot: return B::RightToes;
        // The head, hands and toes have nothing further to measure to; Count makes Length return
        // 0.
        default: return B::Count;
    }
}

// Sizes and centres are metres on the reference rig, with the centre relative to the bone's own
// joint.
struct PartSpec {
    B bone;
    PartShape shape;
    glm::vec3 size;  // radius/height for capsules (thickness first), extents for boxes
    int axis;
    glm::vec3 center;
    PartColor color;
    // A left entry counts once for each side, so the table adds up to 0.572 + 2 * 0.213 = 0.998.
    float mass;  // share of body mass
};
// Segment masses after the usual cadaver-study shares (head and neck 8 %, trunk 50 %,
// upper arm 2.8 %, forearm 1.6 %, hand 0.6 %, thigh 10 %, shank 4.65 %, foot 1.45 %).
constexpr PartSpec PartSpecs[] = {
    // The trunk is three flattened capsules standing up, overlapping, so it reads as one
    // body from every side.
    {B::Hips, PartShape::Capsule, {0.160f, 0.26f, 0.110f}, 1, {0.0f, -0.020f, -0.005f}, PartColor::Bottom, 0.142f},
    {B::Spine, PartShape::Capsule, {0.145f, 0.25f, 0.100f}, 1, {0.0f, 0.075f, 0.000f}, PartColor::Top, 0.139f},
    {B::Chest, PartShape::Capsule, {0.165f, 0.32f, 0.115f}, 1, {0.0f, 0.125f, 0.005f}, PartColor::Top, 0.210f},
    {B::Neck, PartShape::Capsule, {0.050f, 0.14f, 0.050f}, 1, {0.0f, 0.050f, 0.005f}, PartColor::Skin, 0.012f},
    {B::Head, PartShape::Capsule, {0.090f, 0.235f, 0.100f}, 1, {0.0f, 0.095f, 0.015f}, PartColor::Skin, 0.069f},
    {B::LeftShoulder, PartShape::None, {0, 0, 0}, 0, {0, 0, 0}, PartColor::Top, 0.003f},
    {B::LeftUpperArm, PartShape::Capsule, {0.050f, 0.36f, 0.050f}, 1, {0.0f, -0.1675f, 0.0f}, PartColor::Top, 0.027f},
    {B::LeftLowerArm, PartShape::Capsule, {0.041f, 0.29f, 0.041f}, 1, {0.0f, -0.130f, 0.0f}, PartColor::Skin, 0.016f},
    {B::LeftHand, PartShape::Box, {0.035f, 0.18f, 0.085f}, 1, {0.0f, -0.085f, 0.005f}, PartColor::Skin, 0.006f},
    {B::LeftUpperLeg, PartShape::Capsule, {0.078f, 0.47f, 0.078f}, 1, {0.0f, -0.219f, 0.0f}, PartColor::Bottom, 0.100f},
    {B::LeftLowerLeg,
     PartShape::Capsule,
     {0.058f, 0.47f, 0.058f},
     1,
     {0.0f, -0.220f, -0.005f},
     PartColor::Bottom,
     0.0465f},
    {B::LeftFoot, PartShape::Box, {0.095f, 0.070f, 0.205f}, 1, {0.0f, -0.037f, 0.045f}, PartColor::Shoes, 0.0115f},
    {B::LeftToes, PartShape::Box, {0.090f, 0.035f, 0.075f}, 1, {0.0f, -0.0045f, 0.0375f}, PartColor::Shoes, 0.003f},
};

glm::vec3 MirrorX(glm::vec3 v) { return {-v.x, v.y, v.z}; }

}  // namespace

HumanoidRig HumanoidRig::FromHeight(float height, float bulk) {
    HumanoidRig rig;
    rig._height = std::clamp(height, 0.2f, 20.0f);
    rig._bulk = std::clamp(bulk, 0.3f, 3.0f);
    // Scale reads `_height`, so the clamped height must be stored first; 0.9 m gives 0.5.
    const float s = rig.Scale();

    // Zeroed so that a bone with no entry in RestJoints sits at the model origin instead of at
    // garbage.
    std::array<glm::vec3, HumanBoneCount> world{};
    for (const Joint& j : RestJoints) {
        world[HumanBones::Index(j.bone)] = j.position * s;
        const B m = HumanBones::Mirror(j.bone);
        // A midline bone is its own mirror and is already written.
        if (m != j.bone) world[HumanBones::Index(m)] = MirrorX(j.position) * s;
    }
    // Needs every model-space position in place, parents included. At 1.8 m the left lower leg
    // gets 0.512 - 0.950 = -0.438 in y below the upper leg.
    for (int i = 0; i < HumanBoneCount; ++i) {
        const B parent = HumanBones::Parent(HumanBones::At(i));
        rig._restLocal[i] = parent == B::Count ? world[i] : world[i] - world[HumanBones::Index(parent)];
    }
    // The sole rests on y = 0, so the ankle's height is also its distance to the sole: 0.072 at
    // 1.8 m.
    rig._footBottom = world[HumanBones::Index(B::LeftFoot)].y;
    rig._heel = glm::vec3(0.0f, -rig._footBottom, -0.055f * s);
    rig._ball = rig._restLocal[HumanBones::Index(B::LeftToes)];

    float massSum = 0.0f;
    for (const PartSpec& p : PartSpecs) {
        for (const B bone : {p.bone, HumanBones::Mirror(p.bone)}) {
            BodyPart part;
            part.bone = bone;
            part.shape = p.shape;
            part.axis = p.axis;
            part.color = p.color;
            const bool mirrored = bone != p.bone;
            // Only the centre changes sides; sizes are extents and need no mirroring.
            part.center = (mirrored ? MirrorX(p.center) : p.center) * s;
            switch (p.shape) {
                case PartShape::Capsule: {
                    // Thickness grows with bulk; the length stays the bone's.
                    const float r = p.size.x * s * rig._bulk, r2 = p.size.z * s * rig._bulk;
                    // The total length includes both caps, so it may not drop below twice the
                    // larger radius. At 1.8 m and bulk 3 the head has radii 0.27 and 0.30, and its
                    // length rises from 0.235 to 0.60.
                    part.size = {r, std::max(p.size.y * s, 2.0f * std::max(r, r2)), r2};
                    break;
                }
                case PartShape::Box: {
                    glm::vec3 e = p.size * s;
                    // For a box, `axis` marks the extent bulk leaves alone: a foot gets wider and
                    // longer but keeps its height, so the sole stays on the ground.
                    for (int a = 0; a < 3; ++a)
                        if (a != p.axis) e[a] *= rig._bulk;
                    part.size = e;
                    break;
                }
                case PartShape::Sphere: part.size = glm::vec3(p.size.x * s * rig._bulk); break;
                // The size stays zero, yet the part is still stored and its mass still counts.
                case PartShape::None: break;
            }
            rig._parts[HumanBones::Index(bone)] = part;
            rig._mass[HumanBones::Index(bone)] = p.mass;
            massSum += p.mass;
            // A midline bone would otherwise come round again as its own mirror and add its mass
            // to the sum twice.
            if (!mirrored && HumanBones::Mirror(p.bone) == p.bone) break;
        }
    }
    for (float& m : rig._mass) m /= massSum;
    return rig;
}

glm::vec3 HumanoidRig::RestPosition(HumanBone bone) const {
    glm::vec3 p{0};
    // Parent gives Count above the root, which ends the walk; the order of adding does not matter
    // because the rest pose has offsets only, no rotations.
    for (B b = bone; b != B::Count; b = HumanBones::Parent(b)) p += _restLocal[HumanBones::Index(b)];
    return p;
}

float HumanoidRig::Length(HumanBone bone) const {
    const B child = MainChild(bone);
    return child == B::Count ? 0.0f : glm::length(_restLocal[HumanBones::Index(child)]);
}

}  // namespace Engine
