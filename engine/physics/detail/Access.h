#pragma once
// The physics internals reach the hidden state of the public components through here.
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BodyState.h"
#include "engine/physics/detail/ColliderState.h"
#include "engine/physics/detail/JointState.h"
#include "engine/physics/detail/Simulation.h"

namespace Engine::detail {

struct Access {
    static BodyState* State(const Rigidbody& b) { return b._state.get(); }
    static ColliderState* State(const Collider& c) { return c._state.get(); }
    static JointState* State(const ConfigurableJoint& j) { return j._state.get(); }
    static bool HasCustomCenterOfMass(const Rigidbody& b) { return b._hasCustomCenterOfMass; }
    static glm::vec3 CustomCenterOfMass(const Rigidbody& b) { return b._customCenterOfMass; }
    // The engine world itself, for benchmarks that count its contacts.
    static Simulation& Sim(PhysicsWorld& w) { return *w._sim; }
};

}  // namespace Engine::detail
