#pragma once
// How PuppetBuilder makes a ragdoll from a humanoid rig.
#include <memory>

#include "engine/core/ReflectMacros.h"

namespace Engine {

class PhysicMaterial;

struct PuppetBuildOptions {
    SANDBOX_REFLECT(PuppetBuildOptions);

public:
    // Mass of the whole body in kg, shared out by the rig's segment masses.
    float totalMass = 75.0f;
    // Layer of the ragdoll bodies; -1 takes the animated model's layer.
    int layer = -1;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    // Interpolated bodies draw smoothly when frames and 50 Hz physics steps do not line up.
    bool interpolate = true;
    // Sweeps against tunnelling. Off by default: the sweeps of small jointed bodies resting on
    // the ground make the limbs twitch, and a limb is thick enough for the speeds a body falls at.
    bool continuousCollision = false;
    // Null: the engine's default material.
    std::shared_ptr<PhysicMaterial> material;
};

}  // namespace Engine
