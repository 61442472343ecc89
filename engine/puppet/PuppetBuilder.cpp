/*
 * Builds a jointed ragdoll from a humanoid rig, either on new objects under a parent or on the
 * model's own bones. Both ways walk the Bodies table and share the helpers for shapes, masses and
 * joints. Both also keep one order: work out the pose with every joint at the centre of its
 * limits, create bodies and joints there, sync the physics, then take up the model's real pose and
 * sync again. Build instead configures a Puppet component on an inactive object and lets
 * activation set it up.
 */
#include "engine/puppet/PuppetBuilder.h"

#include <algorithm>

#include "engine/anim/Humanoid.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/puppet/HumanJointLimits.h"
#include "engine/puppet/MuscleContactRelay.h"
#include "engine/puppet/Puppet.h"

namespace Engine {
namespace {

using B = HumanBone;

// Bones without a body of their own ride on the nearest body above them.
struct BodyDef {
    B bone;
    // Empty slots hold None and are skipped by both builders.
    std::array<B, 3> riders;
};
constexpr B None = B::Count;
// The order matters: a child looks up its parent's pose and body while the table is being walked,
// so each parent must stand before its children. The position in the table is also the index in
// outMuscles, outBodies and MuscleBones().
constexpr BodyDef Bodies[PuppetBuilder::MuscleCount] = {
    {B::Hips, {None, None, None}},
    {B::Spine, {None, None, None}},
    {B::Chest, {B::Neck, B::LeftShoulder, B::RightShoulder}},
    {B::Head, {None, None, None}},
    {B::LeftUpperArm, {None, None, None}},
    {B::LeftLowerArm, {B::LeftHand, None, None}},
    {B::RightUpperArm, {None, None, None}},
    {B::RightLowerArm, {B::RightHand, None, None}},
    {B::LeftUpperLeg, {None, None, None}},
    {B::LeftLowerLeg, {None, None, None}},
    {B::LeftFoot, {B::LeftToes, None, None}},
    {B::RightUpperLeg, {None, None, None}},
    {B::RightLowerLeg, {None, None, None}},
    {B::RightFoot, {B::RightToes, None, None}},
};

bool IsTrunk(B bone) { return bone == B::Hips || bone == B::Spine || bone == B::Chest; }

// The drawn thighs are as thick as the hanging forearms leave room for; in the physics they
// would overlap the wrists and push the arms out.
float RadiusShare(B bone) {
    // A thigh radius of 0.08 becomes 0.06 in the physics.
    if (bone == B::LeftUpperLeg || bone == B::RightUpperLeg) return 0.75f;
    if (bone == B::LeftLowerArm || bone == B::RightLowerArm) return 0.85f;
    return 1.0f;
}

// The trunk's flattened capsules become boxes a little inside them: a round trunk would roll
// on its back for ever, and boxes this size keep clear of the hanging arms.
void AddShape(GameObject& go, const BodyPart& part, const PuppetBuildOptions& options) {
    Collider* c = nullptr;
    if (part.shape == PartShape::Capsule && IsTrunk(part.bone)) {
        auto* box = go.AddComponent<BoxCollider>();
        // For a capsule part x and z are half-widths and y is the full height, so only x and z are
        // doubled: half-widths of 0.15 and 0.10 with a height of 0.30 give a box of 0.264 by 0.276
        // by 0.19.
        box->SetSize({2.0f * part.size.x * 0.88f, part.size.y * 0.92f, 2.0f * part.size.z * 0.95f});
        box->SetCenter(part.center);
        c = box;
    } else if (part.shape == PartShape::Capsule) {
        auto* capsule = go.AddComponent<CapsuleCollider>();
        capsule->SetDirection(part.axis);
        capsule->SetRadius(HumanoidRig::RoundRadius(part) * RadiusShare(part.bone));
        capsule->SetHeight(part.size.y);
        capsule->SetCenter(part.center);
        c = capsule;
    } else if (part.shape == PartShape::Box) {
        auto* box = go.AddComponent<BoxCollider>();
        box->SetSize(part.size);
        box->SetCenter(part.center);
        c = box;
    } else if (part.shape == PartShape::Sphere) {
        auto* sphere = go.AddComponent<SphereCollider>();
        sphere->SetRadius(part.size.x);
        sphere->SetCenter(part.center);
        c = sphere;
    }
    // A part without a shape leaves c null and the object without a collider.
    if (c && options.material) c->SetSharedMaterial(options.material);
}

// A position and rotation in world space.
struct Pose {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
};

using MuscleIndex = std::array<int, HumanBoneCount>;

// Turns the Bodies table round, from bone index to muscle index: the hips give 0, the head 3, and
// a bone without a body, such as the neck, gives -1.
MuscleIndex MuscleIndexOfBones() {
    MuscleIndex muscleOf{};
    muscleOf.fill(-1);
    for (int i = 0; i < PuppetBuilder::MuscleCount; ++i)
        muscleOf[static_cast<size_t>(HumanBones::Index(Bodies[i].bone))] = i;
    return muscleOf;
}

// The joint's parent has to be a bone with its own entry in Bodies. For a rider the result is -1,
// which the callers would cast to a huge array index.
int ParentMuscle(const MuscleIndex& muscleOf, const HumanJointLimits& joint) {
    return muscleOf[static_cast<size_t>(HumanBones::Index(joint.parent))];
}

// The pose the joints are built in: the hips where the model's are, every joint at the centre
// of its limits.
std::array<Pose, PuppetBuilder::MuscleCount> CentrePoses(const Humanoid& humanoid, const MuscleIndex& muscleOf) {
    const HumanoidRig& rig = humanoid.Rig();
    std::array<Pose, PuppetBuilder::MuscleCount> centre{};
    for (int i = 0; i < PuppetBuilder::MuscleCount; ++i) {
        const B bone = Bodies[i].bone;
        const HumanJointLimits* joint = HumanJointLimits::For(bone);
        // A bone without joint limits is taken as the root of the chain and stays at the model's
        // present pose; the other poses are built outwards from it.
        if (!joint) {
            Transform* hips = humanoid.Bone(bone);
            centre[static_cast<size_t>(i)] = {hips->Position(), hips->Rotation()};
            continue;
        }
        const Pose& parent = centre[static_cast<size_t>(ParentMuscle(muscleOf, *joint))];
        // The rest pose has no rotations, so the difference of two rest positions is the offset in
        // the parent's own frame. Turning it by the parent's centre rotation gives the world
        // offset: (0, -0.4, 0) under a parent turned 90 degrees about x becomes (0, 0, -0.4).
        const glm::vec3 offset = rig.RestPosition(bone) - rig.RestPosition(joint->parent);
        centre[static_cast<size_t>(i)] = {parent.position + parent.rotation * offset, parent.rotation * joint->centre};
    }
    return centre;
}

Rigidbody* AddBody(GameObject& go, float massShare, const PuppetBuildOptions& options) {
    auto* rb = go.AddComponent<Rigidbody>();
    // The floor keeps very light parts from getting almost no mass: a share of 0.0005 of 75 kg is
    // 0.0375 kg and is raised to 0.05. The bodies can then weigh slightly more together than
    // totalMass.
    rb->SetMass(std::max(0.05f, massShare * options.totalMass));
    rb->SetDrag(options.drag);
    rb->SetAngularDrag(options.angularDrag);
    if (options.interpolate) rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb->SetCollisionDetectionMode(options.continuousCollision ? CollisionDetectionMode::Continuous
                                                              : CollisionDetectionMode::Discrete);
    return rb;
}

// Both objects must stand in the centre pose from here until the next SyncTransforms, because the
// limits are centred on the pose in which the joint comes into being.
ConfigurableJoint* AddJoint(GameObject& go, const HumanJointLimits& limits, Rigidbody* parent) {
    auto* joint = go.AddComponent<ConfigurableJoint>();
    joint->SetConnectedBody(parent);
    // The anchor is the bone's own origin, so the limb turns about the point where it meets its
    // parent.
    joint->SetAnchor({0, 0, 0});
    joint->SetAxis(limits.axis);
    joint->SetSecondaryAxis(limits.secondaryAxis);
    joint->SetTwistLimits(limits.lowTwist, limits.highTwist);
    joint->SetSwingLimits(limits.swing1, limits.swing2);
    return joint;
}

// What both builders check before they make anything.
bool CanBuild(const Transform& at, const Humanoid& humanoid, const PuppetBuildOptions& options, std::string& outError) {
    if (!humanoid.IsValid()) {
        outError = humanoid.GetTransform()->Path() + " has no complete humanoid skeleton";
        return false;
    }
    if (!at.GetWorld().Get<PhysicsWorld>()) {
        outError = "there is no physics world to build the ragdoll in";
        return false;
    }
    if (!at.GetGameObject()->ActiveInHierarchy()) {
        // Bodies made inactive would be built wherever they are when they first wake, and their
        // joints' limits centred on that pose.
        outError = at.Path() + " is inactive; the ragdoll must be built on an active object";
        return false;
    }
    // Written as a negation so that NaN is refused too.
    if (!(options.totalMass > 0)) {
        outError = "the ragdoll's total mass must be positive, got " + std::to_string(options.totalMass);
        return false;
    }
    return true;
}

}  // namespace

const std::array<HumanBone, PuppetBuilder::MuscleCount>& PuppetBuilder::MuscleBones() {
    // Filled once, on the first call, from the Bodies table, so the public order cannot drift from
    // the order the builders use.
    static const std::array<HumanBone, MuscleCount> Bones = [] {
        std::array<HumanBone, MuscleCount> b{};
        for (int i = 0; i < MuscleCount; ++i) b[static_cast<size_t>(i)] = Bodies[i].bone;
        return b;
    }();
    return Bones;
}

bool PuppetBuilder::BuildRagdoll(Transform& ragdollParent, const Humanoid& humanoid, const PuppetBuildOptions& options,
                                 std::vector<MuscleConfig>& outMuscles, std::string& outError) {
    // Cleared before the checks, so a failed build leaves no muscles from an earlier one.
    outMuscles.clear();
    if (!CanBuild(ragdollParent, humanoid, options, outError)) return false;
    PhysicsWorld* physics = ragdollParent.GetWorld().Get<PhysicsWorld>();
    const HumanoidRig& rig = humanoid.Rig();
    // Any layer outside 0 to 31 falls back to the model's layer, not only -1.
    const int layer = options.layer >= 0 && options.layer < 32 ? options.layer : humanoid.GetGameObject()->Layer();
    const MuscleIndex muscleOf = MuscleIndexOfBones();
    const std::array<Pose, MuscleCount> centre = CentrePoses(humanoid, muscleOf);

    std::array<Rigidbody*, MuscleCount> bodies{};
    for (int i = 0; i < MuscleCount; ++i) {
        const BodyDef& def = Bodies[i];
        // The bodies become siblings under ragdollParent instead of nesting like the bones, so
        // placing one of them later does not drag the others along. Only the joints hold the
        // parent and child relation.
        GameObject* go = ragdollParent.GetWorld().CreateObject(std::string(HumanBones::Name(def.bone)), &ragdollParent);
        go->SetLayer(layer);
        go->GetTransform()->SetPositionAndRotation(centre[static_cast<size_t>(i)].position,
                                                   centre[static_cast<size_t>(i)].rotation);
        AddShape(*go, rig.Part(def.bone), options);
        float massShare = rig.MassFraction(def.bone);
        // A rider's mass goes to the body that carries it even when the rider has no shape to
        // collide with.
        for (B rider : def.riders) {
            if (rider == None) continue;
            massShare += rig.MassFraction(rider);
            const BodyPart& part = rig.Part(rider);
            if (part.shape == PartShape::None) continue;
            GameObject* piece = go->GetWorld().CreateObject(std::string(HumanBones::Name(rider)), go->GetTransform());
            piece->SetLayer(layer);
            // The piece gets no Rigidbody, so it stays fixed to its carrier at the rest offset:
            // the hand keeps its place at the end of the forearm and does not bend.
            piece->GetTransform()->SetLocalPosition(rig.RestPosition(rider) - rig.RestPosition(def.bone));
            AddShape(*piece, part, options);
        }
        Rigidbody* rb = AddBody(*go, massShare, options);
        go->AddComponent<MuscleContactRelay>();
        bodies[static_cast<size_t>(i)] = rb;

        MuscleConfig m;
        m.body = rb;
        m.target = humanoid.Bone(def.bone);
        // The root has no limits, so it gets no joint and its limitCentre keeps the default. For
        // the others the parent's slot in bodies is already filled, thanks to the table's order.
        if (const HumanJointLimits* limits = HumanJointLimits::For(def.bone)) {
            AddJoint(*go, *limits, bodies[static_cast<size_t>(ParentMuscle(muscleOf, *limits))]);
            m.limitCentre = limits->centre;
        }
        outMuscles.push_back(m);
    }
    // Bodies and joints come into being here, in the centre pose; then every body goes to its bone.
    physics->SyncTransforms();
    for (int i = 0; i < MuscleCount; ++i) {
        Transform* bone = humanoid.Bone(Bodies[i].bone);
        bodies[static_cast<size_t>(i)]->GetTransform()->SetPositionAndRotation(bone->Position(), bone->Rotation());
    }
    // Hands the moved poses to the physics before the caller goes on.
    physics->SyncTransforms();
    return true;
}

bool PuppetBuilder::BuildOnBones(const Humanoid& humanoid, const PuppetBuildOptions& options,
                                 std::vector<Rigidbody*>& outBodies, std::string& outError) {
    outBodies.clear();
    // The model itself is checked for being active here, since its own bones will carry the
    // bodies.
    if (!CanBuild(*humanoid.GetTransform(), humanoid, options, outError)) return false;
    PhysicsWorld* physics = humanoid.GetWorld().Get<PhysicsWorld>();
    const HumanoidRig& rig = humanoid.Rig();
    const int layer = options.layer >= 0 && options.layer < 32 ? options.layer : humanoid.GetGameObject()->Layer();
    const MuscleIndex muscleOf = MuscleIndexOfBones();
    const std::array<Pose, MuscleCount> centre = CentrePoses(humanoid, muscleOf);

    // The bones go to the centre pose (the ones between bodies to their rest), the bodies and
    // joints come into being there, then the bones go back to the pose the model had.
    struct Local {
        glm::vec3 position;
        glm::quat rotation;
    };
    // Local poses are kept, not world ones, so restoring them later does not depend on the order
    // in which parents and children are written.
    std::array<Local, HumanBoneCount> kept{};
    for (int i = 0; i < HumanBoneCount; ++i) {
        Transform* t = humanoid.Bone(HumanBones::At(i));
        kept[static_cast<size_t>(i)] = {t->LocalPosition(), t->LocalRotation()};
        // The hips stay where they are, because the centre pose starts from their present place.
        if (HumanBones::At(i) == B::Hips) continue;
        t->SetLocalPosition(rig.RestLocalPosition(HumanBones::At(i)));
        t->SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    // World poses must be set from the parents down: moving a bone carries everything below it, so
    // a child placed before its parent would be shifted off its centre pose again.
    for (int i = 0; i < MuscleCount; ++i)
        humanoid.Bone(Bodies[i].bone)
            ->SetPositionAndRotation(centre[static_cast<size_t>(i)].position, centre[static_cast<size_t>(i)].rotation);

    std::array<Rigidbody*, MuscleCount> bodies{};
    for (int i = 0; i < MuscleCount; ++i) {
        const BodyDef& def = Bodies[i];
        GameObject* go = humanoid.Bone(def.bone)->GetGameObject();
        go->SetLayer(layer);
        AddShape(*go, rig.Part(def.bone), options);
        float massShare = rig.MassFraction(def.bone);
        for (B rider : def.riders) {
            if (rider == None) continue;
            massShare += rig.MassFraction(rider);
            if (rig.Part(rider).shape == PartShape::None) continue;
            // The rider's bone already stands at its rest pose below the carrier, so the shape
            // needs no offset here, unlike in BuildRagdoll.
            GameObject* piece = humanoid.Bone(rider)->GetGameObject();
            piece->SetLayer(layer);
            AddShape(*piece, rig.Part(rider), options);
        }
        Rigidbody* rb = AddBody(*go, massShare, options);
        bodies[static_cast<size_t>(i)] = rb;
        if (const HumanJointLimits* limits = HumanJointLimits::For(def.bone))
            AddJoint(*go, *limits, bodies[static_cast<size_t>(ParentMuscle(muscleOf, *limits))]);
    }
    // This has to run before the bones are restored, or the joint limits would be centred on
    // whatever pose the animation happened to have.
    physics->SyncTransforms();
    for (int i = 0; i < HumanBoneCount; ++i) {
        Transform* t = humanoid.Bone(HumanBones::At(i));
        t->SetLocalPosition(kept[static_cast<size_t>(i)].position);
        t->SetLocalRotation(kept[static_cast<size_t>(i)].rotation);
    }
    physics->SyncTransforms();
    outBodies.assign(bodies.begin(), bodies.end());
    return true;
}

Puppet* PuppetBuilder::Build(GameObject& animatedRoot, const PuppetBuildOptions& options, Transform* parent) {
    Humanoid* humanoid = animatedRoot.GetComponent<Humanoid>();
    if (!humanoid) humanoid = animatedRoot.GetComponentInChildren<Humanoid>(true);
    if (!humanoid) {
        Log::Error("PuppetBuilder: {} has no Humanoid to build a ragdoll for", animatedRoot.GetTransform()->Path());
        return nullptr;
    }
    GameObject* go = animatedRoot.GetWorld().CreateObject("Puppet", parent);
    go->SetLayer(animatedRoot.Layer());
    // Set up while inactive, so that the puppet's creation sees its settings.
    go->SetActive(false);
    Puppet* puppet = go->AddComponent<Puppet>();
    // The Humanoid may sit on a child of animatedRoot, so its own transform is the target root.
    puppet->_targetRoot = humanoid->GetTransform();
    puppet->_buildFromRig = true;
    puppet->_build = options;
    go->SetActive(true);
    // Activation has run the puppet's set-up by now, so a puppet that is still not initiated has
    // failed and its object is removed instead of being left half built.
    if (!puppet->IsInitiated()) {
        // The error is in the log already.
        DestroyImmediate(go);
        return nullptr;
    }
    return puppet;
}

}  // namespace Engine
