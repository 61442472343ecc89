#pragma once
// A full-body pose of the reference rig, the unit our clip generators produce: where the
// model root is (its motion is the clip's root motion), where the hips sit on it, and every
// bone's local rotation. PoseSpace answers the world (root-space) frames of a pose.
#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/HumanBone.h"
#include "engine/anim/HumanoidRig.h"

namespace Engine::Synth {

struct HumanPose {
    glm::vec3 rootPosition{0};
    float rootYaw = 0.0f;       // degrees about +Y
    glm::vec3 hipsPosition{0};  // in the root's space
    std::array<glm::quat, HumanBoneCount> local;

    HumanPose() { local.fill(glm::quat(1, 0, 0, 0)); }
    glm::quat& operator[](HumanBone b) { return local[HumanBones::Index(b)]; }
    const glm::quat& operator[](HumanBone b) const { return local[HumanBones::Index(b)]; }
};

// Root-space positions and rotations of every bone of a pose.
class PoseSpace {
public:
    PoseSpace(const HumanoidRig& rig, const HumanPose& pose) { Update(rig, pose); }
    void Update(const HumanoidRig& rig, const HumanPose& pose);

    const glm::vec3& Position(HumanBone b) const { return _position[HumanBones::Index(b)]; }
    const glm::quat& Rotation(HumanBone b) const { return _rotation[HumanBones::Index(b)]; }
    // Rotation of the bone's parent (identity for the hips, whose parent is the root).
    glm::quat ParentRotation(HumanBone b) const;
    // A point given in the bone's local space.
    glm::vec3 Point(HumanBone b, const glm::vec3& local) const { return Position(b) + Rotation(b) * local; }

private:
    std::array<glm::vec3, HumanBoneCount> _position{};
    std::array<glm::quat, HumanBoneCount> _rotation{};
};

}  // namespace Engine::Synth
