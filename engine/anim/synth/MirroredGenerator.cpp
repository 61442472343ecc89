#include "engine/anim/synth/MirroredGenerator.h"

#include "engine/anim/synth/Shape.h"

namespace Engine::Synth {

void MirrorPose(HumanPose& pose) {
    // Reflection through the body's mid plane (x -> -x): positions flip x; a rotation keeps
    // its x part and flips its y and z parts; left and right bones trade places.
    auto mirror = [](const glm::quat& q) { return glm::quat(q.w, q.x, -q.y, -q.z); };
    pose.rootPosition.x = -pose.rootPosition.x;
    pose.rootYaw = -pose.rootYaw;
    pose.hipsPosition.x = -pose.hipsPosition.x;
    HumanPose copy = pose;
    for (int i = 0; i < HumanBoneCount; ++i) {
        const HumanBone b = HumanBones::At(i);
        pose[b] = mirror(copy[HumanBones::Mirror(b)]);
    }
}

void MirroredGenerator::Sample(float time, HumanPose& outPose) const {
    _source->Sample(time, outPose);
    MirrorPose(outPose);
}

std::vector<std::string> MirroredGenerator::CurveNames() const {
    std::vector<std::string> names = _source->CurveNames();
    for (std::string& n : names) {
        if (n.rfind("Left", 0) == 0) n = "Right" + n.substr(4);
        else if (n.rfind("Right", 0) == 0) n = "Left" + n.substr(5);
    }
    return names;
}

}  // namespace Engine::Synth
