#pragma once
#include "engine/core/ReflectMacros.h"

namespace Engine {

// A spring-damper that turns a joint towards its target rotation: torque = spring x angle error
// - damper x relative angular velocity, at most maximumForce (N*m).
struct JointDrive {
    SANDBOX_REFLECT(JointDrive);

public:
    float spring = 0.0f;
    float damper = 0.0f;
    float maximumForce = 3.402823e38f;

    bool IsActive() const { return spring > 0.0f || damper > 0.0f; }
};

}  // namespace Engine
