/*
 * Solves a limb as two bones of fixed length: it eases the target into reach, finds the middle
 * joint, builds a root-space rotation for each bone around a shared hinge and converts these to
 * parent-relative ones. SolveLeg and SolveArm differ only in bones and rest hinge. The bones above
 * the limb are read from the pose, so they must be set first.
 */
#include "engine/anim/synth/LimbSolver.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/TwoBoneSolver.h"

namespace Engine::Synth {
namespace {

// Orthonormal axes with the hinge as X and the part of up square to it as Y. The two inputs must
// not be parallel.
glm::mat3 Frame(const glm::vec3& hinge, const glm::vec3& up) {
    const glm::vec3 h = glm::normalize(hinge);
    const glm::vec3 y = glm::normalize(up - h * glm::dot(up, h));
    return glm::mat3(h, y, glm::cross(h, y));
}

void SolveChain(const HumanoidRig& rig, HumanPose& pose, HumanBone upper, HumanBone lower, HumanBone end,
                const glm::vec3& restHinge, const glm::vec3& wanted, const glm::quat& endRotation,
                const glm::vec3& bendDirection, Reach reach) {
    const PoseSpace space(rig, pose);
    const glm::vec3 root = space.Position(upper);
    const float a = glm::length(rig.RestLocalPosition(lower));
    const float b = glm::length(rig.RestLocalPosition(end));
    glm::vec3 target = wanted;
    if (reach.softStart < 1.0f) {
        // For a limb of length 1 with limits 0.965 and 0.999, a target at 1.0 is drawn in to about
        // 0.991. Nearer than the start nothing changes, and tanh begins with slope 1, so there is
        // no kink.
        const float start = reach.softStart * (a + b),
                    limit = std::max(reach.softLimit, reach.softStart + 1e-3f) * (a + b);
        const float dist = glm::length(wanted - root);
        if (dist > start)
            target = root +
                     (wanted - root) * ((start + (limit - start) * std::tanh((dist - start) / (limit - start))) / dist);
    }
    const glm::vec3 mid = IK::TwoBoneMid(root, target, a, b, bendDirection);

    // The straight chain's end, for the hinge when the limb is fully stretched.
    const glm::vec3 toTarget = target - root;
    glm::vec3 bend = (mid - root) - glm::normalize(toTarget) * glm::dot(mid - root, glm::normalize(toTarget));
    // A straight limb has no bend to measure, so the wanted direction defines the hinge.
    if (glm::dot(bend, bend) < 1e-10f) bend = bendDirection;
    glm::vec3 hinge = glm::cross(glm::normalize(bend), glm::normalize(toTarget));
    if (glm::dot(hinge, hinge) < 1e-10f) hinge = restHinge;

    // Points from the child back to the joint, as root - mid does below; both must run the same
    // way.
    const glm::vec3 restUpperUp = -glm::normalize(rig.RestLocalPosition(lower));
    const glm::vec3 restLowerUp = -glm::normalize(rig.RestLocalPosition(end));
    const glm::mat3 restUpper = Frame(restHinge, restUpperUp);
    const glm::mat3 restLower = Frame(restHinge, restLowerUp);

    const glm::vec3 endPos = mid + glm::normalize(target - mid) * b;
    // Transposing an orthonormal frame inverts it, so this is the turn from the rest frame to the
    // posed one.
    const glm::quat upperWorld = glm::normalize(glm::quat_cast(Frame(hinge, root - mid) * glm::transpose(restUpper)));
    const glm::quat lowerWorld = glm::normalize(glm::quat_cast(Frame(hinge, mid - endPos) * glm::transpose(restLower)));

    const glm::quat parent = space.ParentRotation(upper);
    pose[upper] = glm::normalize(glm::inverse(parent) * upperWorld);
    pose[lower] = glm::normalize(glm::inverse(upperWorld) * lowerWorld);
    pose[end] = glm::normalize(glm::inverse(lowerWorld) * endRotation);
}

}  // namespace

void SolveLeg(const HumanoidRig& rig, HumanPose& pose, Side side, const glm::vec3& ankle, const glm::quat& footRotation,
              const glm::vec3& kneeDirection, Reach reach) {
    // Matches a knee bending to +Z on a leg along -Y, whose hinge comes out as +X.
    SolveChain(rig, pose, Bone(side, HumanBone::LeftUpperLeg), Bone(side, HumanBone::LeftLowerLeg),
               Bone(side, HumanBone::LeftFoot), glm::vec3(1, 0, 0), ankle, footRotation, kneeDirection, reach);
}

void SolveArm(const HumanoidRig& rig, HumanPose& pose, Side side, const glm::vec3& wrist, const glm::quat& handRotation,
              const glm::vec3& elbowDirection, Reach reach) {
    SolveChain(rig, pose, Bone(side, HumanBone::LeftUpperArm), Bone(side, HumanBone::LeftLowerArm),
               Bone(side, HumanBone::LeftHand), glm::vec3(-1, 0, 0), wrist, handRotation, elbowDirection, reach);
}

}  // namespace Engine::Synth
