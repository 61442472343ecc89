/*
 * Finds the muscle's transform through its ragdoll body, null without one.
 */
#include "engine/puppet/Muscle.h"

#include "engine/physics/Rigidbody.h"

namespace Engine {

Transform* Muscle::BodyTransform() const {
    const Rigidbody* rb = body.Get();
    return rb ? rb->GetTransform() : nullptr;
}

}  // namespace Engine
