#pragma once
// Makes the ragdoll of a humanoid: one body per main bone (hips, spine, chest, head, upper and
// lower arms, upper and lower legs, feet) shaped and weighed after the rig's segmented body,
// each jointed to its parent with the human limits of HumanJointLimits. Neck, hands and toes
// ride on the chest, forearms and feet as extra colliders.
#include <array>
#include <string>
#include <vector>

#include "engine/anim/HumanBone.h"
#include "engine/puppet/MuscleConfig.h"
#include "engine/puppet/PuppetBuildOptions.h"

namespace Engine {

class GameObject;
class Humanoid;
class Puppet;
class Rigidbody;
class Transform;

class PuppetBuilder {
public:
    static constexpr int MuscleCount = 14;
    // The muscles' bones in the puppet's order: the hips first, every parent before its children.
    static const std::array<HumanBone, MuscleCount>& MuscleBones();

    // One call for code: a "Puppet" object under `parent` (a still object, null = the scene
    // root) whose ragdoll follows the Humanoid on `animatedRoot`, set up and ready. Null, with
    // the reason logged, when the model has no humanoid skeleton.
    static Puppet* Build(GameObject& animatedRoot, const PuppetBuildOptions& options = {}, Transform* parent = nullptr);

    // The ragdoll alone: bodies as children of `ragdollParent`, placed on the model's bones as
    // they are now (the joints are built in their centre pose first), and the muscles that
    // describe them. False with `outError` when the humanoid is incomplete or there is no physics.
    static bool BuildRagdoll(Transform& ragdollParent, const Humanoid& humanoid, const PuppetBuildOptions& options,
                             std::vector<MuscleConfig>& outMuscles, std::string& outError);

    // A plain ragdoll on the model's own skeleton: the same bodies, shapes and joints put on the
    // bones themselves (a rider's shape on its own bone), so that a physical body moves its bone
    // and everything below it, and a kinematic one rides on the animated bone. The joints are
    // built in their centre pose and the bones are put back as they were. Bodies come out in
    // MuscleBones() order. False with `outError` when the humanoid is incomplete, inactive, or
    // there is no physics.
    static bool BuildOnBones(const Humanoid& humanoid, const PuppetBuildOptions& options,
                             std::vector<Rigidbody*>& outBodies, std::string& outError);
};

}  // namespace Engine
