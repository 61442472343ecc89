#include "engine/puppet/Muscle.h"

#include "engine/physics/Rigidbody.h"

namespace Engine {

Transform* Muscle::BodyTransform() const {
    const Rigidbody* rb = Body.Get();
    return rb ? rb->transform() : nullptr;
}

}  // namespace Engine
