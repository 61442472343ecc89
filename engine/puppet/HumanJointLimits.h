#pragma once
// The joints of our humanoid ragdoll, each limited to what a person's joint does. Angles are
// degrees of the child body relative to its parent, in the bones' rest frames (x right, y up,
// z forward): a leg or arm hanging down swings back for a positive turn about x, the spine and
// head bend forward. The twist turns about `axis` between its two limits; the swings are
// symmetric, about `secondaryAxis` (swing 1) and about axis x secondary (swing 2), around the
// centre pose, in which the joint is built, so that a symmetric swing can still cover a lopsided
// human range (the shoulder's rest is 30 degrees forward of its centre, the hip's a little in).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/HumanBone.h"

namespace Engine {

struct HumanJointLimits {
    HumanBone bone = HumanBone::Count;
    HumanBone parent = HumanBone::Count;  // the parent muscle's bone
    glm::vec3 axis{1, 0, 0};
    glm::vec3 secondaryAxis{0, 1, 0};
    float lowTwist = 0.0f;
    float highTwist = 0.0f;
    float swing1 = 0.0f;
    float swing2 = 0.0f;
    // The joint's centre pose: the child's rotation relative to its parent at which the limits
    // are centred (identity: the rest pose).
    glm::quat centre{1, 0, 0, 0};

    // The joint of a muscle bone; null for the hips (no joint) and bones without a muscle.
    static const HumanJointLimits* For(HumanBone bone);
};

}  // namespace Engine
