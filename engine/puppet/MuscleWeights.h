#pragma once
// The five weights of a muscle, 1 = full effect and 0 = none. A muscle carries two sets: the
// configured ones (Props, from content) and the multipliers the game and the behaviours set
// while playing (Multipliers). The puppet multiplies both with its own master weights and the
// blend of its state.
#include "engine/core/ReflectMacros.h"

namespace Engine {

struct MuscleWeights {
    SANDBOX_REFLECT(MuscleWeights);

public:
    // How hard the body is pulled to where its target bone is in the world.
    float pinWeight = 1.0f;
    // How much of the body's pose is written back onto the animated bone.
    float mappingWeight = 1.0f;
    // How hard the joint turns the body to the target's pose relative to its parent.
    float muscleWeight = 1.0f;
    // How much the joint damps the body's spin relative to its parent (and to the target's).
    float muscleDamper = 1.0f;
    // Share of the puppet's maximum muscle torque this muscle may use.
    float maxForce = 1.0f;
};

}  // namespace Engine
