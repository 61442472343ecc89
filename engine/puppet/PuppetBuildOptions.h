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
    float TotalMass = 75.0f;
    // Layer of the ragdoll bodies; -1 takes the animated model's layer.
    int Layer = -1;
    float Drag = 0.0f;
    float AngularDrag = 0.05f;
    // Interpolated bodies draw smoothly when frames and 50 Hz physics steps do not line up.
    bool Interpolate = true;
    // Sweeps against tunnelling. Off by default: the sweeps of small jointed bodies resting on
    // the ground make the limbs twitch, and a limb is thick enough for the speeds a body falls at.
    bool ContinuousCollision = false;
    // Null: the engine's default material.
    std::shared_ptr<PhysicMaterial> Material;
};

}  // namespace Engine
