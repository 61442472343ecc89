#pragma once
// A muscle of the puppet at run time: one ragdoll body, the animated bone it follows (its
// target), the joint to its parent muscle and the weights that decide how it moves. The puppet
// owns its muscles; game code reads them and sets Multipliers.
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/HumanBone.h"
#include "engine/core/Ref.h"
#include "engine/puppet/MuscleWeights.h"

namespace Engine {

class ConfigurableJoint;
class Puppet;
class Rigidbody;
class Transform;

class Muscle {
public:
    // The humanoid bone of the target (HumanBone::Count for a bone outside the humanoid).
    HumanBone bone = HumanBone::Count;
    int index = 0;
    // Index of the parent muscle; -1 for the first muscle (the hips).
    int parentIndex = -1;
    Ref<Rigidbody> body;
    Ref<Transform> target;
    Ref<ConfigurableJoint> joint;
    // Configured weights (content).
    MuscleWeights props;
    // Set by the game and the behaviours while playing; the puppet never changes them.
    MuscleWeights multipliers;
    // The motion the animation gives this body: the velocity of its centre of mass and its
    // spin, from the last two frames. A body that goes limp can take them to carry on moving.
    glm::vec3 mappedVelocity{0};
    glm::vec3 mappedAngularVelocity{0};

    const std::string& Name() const { return _name; }
    Transform* BodyTransform() const;
    // False while the muscle is disconnected from its parent (its body flies free).
    bool IsConnected() const { return _connected; }
    // Where the target wants the body (world pose of the body's origin) at the last frame.
    const glm::vec3& TargetPosition() const { return _targetPosition; }
    const glm::quat& TargetRotation() const { return _targetRotation; }
    // Distance of the body's centre of mass from where the target wants it, and the speed at
    // which it moves away from the target's motion, at the last step.
    float PositionOffset() const { return _positionOffset; }
    float VelocityOffset() const { return _velocityOffset; }

private:
    friend class Puppet;

    std::string _name;
    bool _connected = true;
    glm::quat _limitCentre{1, 0, 0, 0};

    // Body pose in the target bone's frame (constant: taken when the puppet was set up).
    glm::vec3 _boneToBodyPosition{0};
    glm::quat _boneToBodyRotation{1, 0, 0, 0};
    // Centre of mass in the body's frame.
    glm::vec3 _comLocal{0};
    // The joint's anchor in this body's frame and in the parent body's frame.
    glm::vec3 _anchorLocal{0};
    glm::vec3 _anchorInParent{0};
    float _mass = 1.0f;
    // Principal moments of inertia at the centre of mass, in the body's frame.
    glm::vec3 _inertiaDiagonal{1};
    // How many muscles turn this body (its own joint and its children's); each gets a share.
    float _share = 1.0f;

    // The target bone as the animation left it (world, for the muscles; local, to restore).
    glm::vec3 _boneWorldPosition{0};
    glm::quat _boneWorldRotation{1, 0, 0, 0};
    glm::vec3 _boneLocalPosition{0};
    glm::quat _boneLocalRotation{1, 0, 0, 0};
    // The body pose the target asks for, read once a frame, and its rate of change.
    glm::vec3 _targetPosition{0};
    glm::quat _targetRotation{1, 0, 0, 0};
    glm::vec3 _targetVelocity{0};
    glm::vec3 _targetAngularVelocity{0};
    // Extrapolated to the end of the current physics step.
    glm::vec3 _stepPosition{0};
    glm::quat _stepRotation{1, 0, 0, 0};
    glm::vec3 _stepAngularVelocity{0};
    float _positionOffset = 0.0f;
    float _velocityOffset = 0.0f;
    // The body as the step found it (read once, used by its own and its children's muscles).
    Rigidbody* _rb = nullptr;
    bool _moves = false;  // dynamic and in the world
    glm::quat _bodyRotation{1, 0, 0, 0};
    glm::vec3 _bodyCom{0};
    glm::vec3 _bodyVelocity{0};
    glm::vec3 _bodySpin{0};
};

}  // namespace Engine
