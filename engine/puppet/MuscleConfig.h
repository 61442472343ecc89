#pragma once
// One muscle as content describes it: the ragdoll body, the animated bone it follows, its
// configured weights and the pose its joint limits are centred on. The body's joint (a
// ConfigurableJoint on the body's object) names the parent muscle through its connected body.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"
#include "engine/puppet/MuscleWeights.h"

namespace Engine {

class Rigidbody;
class Transform;

struct MuscleConfig {
    SANDBOX_REFLECT(MuscleConfig);

public:
    Ref<Rigidbody> body;
    Ref<Transform> target;
    MuscleWeights props;
    // The body's rotation relative to its parent body in the pose its joint was built in; the
    // joint's limits are centred there. Identity when body and parent were aligned.
    glm::quat limitCentre{1, 0, 0, 0};
};

}  // namespace Engine
