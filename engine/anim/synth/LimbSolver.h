#pragma once
// Places a leg or an arm of a generated pose by its end: the clip generators say where the
// ankle or wrist goes and how the foot or hand is turned, and the joint angles follow with
// the knee or elbow bending towards a given direction and no twist of their own.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/synth/HumanPose.h"

namespace Engine::Synth {

enum class Side { Left, Right };

inline HumanBone Bone(Side s, HumanBone leftBone) { return s == Side::Left ? leftBone : HumanBones::Mirror(leftBone); }
inline float SideSign(Side s) { return s == Side::Left ? -1.0f : 1.0f; }

// Upper leg, lower leg and foot: the ankle goes to `ankle` and the foot takes `footRotation`
// (both in root space), the knee bends towards `kneeDirection`. The bones above the hips
// must already be posed.
// A soft reach limit (shares of the limb's full length) keeps a little bend in a limb asked
// to stretch out: past `softStart` the distance eases towards `softLimit` instead of
// snapping straight, which is the pop a hard two-bone solve shows near full reach.
struct Reach {
    float softStart = 1.0f;
    float softLimit = 1.0f;
};

void SolveLeg(const HumanoidRig& rig, HumanPose& pose, Side side, const glm::vec3& ankle, const glm::quat& footRotation,
              const glm::vec3& kneeDirection, Reach reach = {});

// Upper arm, lower arm and hand the same way; the spine, chest and shoulder must be posed.
void SolveArm(const HumanoidRig& rig, HumanPose& pose, Side side, const glm::vec3& wrist, const glm::quat& handRotation,
              const glm::vec3& elbowDirection, Reach reach = {});

}  // namespace Engine::Synth
