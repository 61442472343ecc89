/*
 * Walks the bones once in index order and chains each local rotation onto its parent's to get
 * root-space frames, which the accessors then look up.
 */
#include "engine/anim/synth/HumanPose.h"

namespace Engine::Synth {

void PoseSpace::Update(const HumanoidRig& rig, const HumanPose& pose) {
    for (int i = 0; i < HumanBoneCount; ++i) {
        const HumanBone b = HumanBones::At(i);
        const HumanBone parent = HumanBones::Parent(b);
        if (parent == HumanBone::Count) {
            _position[i] = pose.hipsPosition;
            _rotation[i] = pose.local[i];
            continue;
        }
        const int p = HumanBones::Index(parent);
        // Reads the parent's frame written earlier in this pass, so a parent's index must be lower
        // than its child's.
        _position[i] = _position[p] + _rotation[p] * rig.RestLocalPosition(b);
        _rotation[i] = glm::normalize(_rotation[p] * pose.local[i]);
    }
}

glm::quat PoseSpace::ParentRotation(HumanBone b) const {
    const HumanBone parent = HumanBones::Parent(b);
    return parent == HumanBone::Count ? glm::quat(1, 0, 0, 0) : _rotation[HumanBones::Index(parent)];
}

}  // namespace Engine::Synth
