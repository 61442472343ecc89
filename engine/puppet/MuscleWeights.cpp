/*
 * Registers the five weights with reflection by name and sets no range, since Puppet clamps them
 * or their products at use.
 */
#include "engine/puppet/MuscleWeights.h"

#include "engine/core/Reflection.h"

namespace Engine {

SANDBOX_DESCRIBE(MuscleWeights) {
    t.Field("PinWeight", &MuscleWeights::pinWeight)
        .Field("MappingWeight", &MuscleWeights::mappingWeight)
        .Field("MuscleWeight", &MuscleWeights::muscleWeight)
        .Field("MuscleDamper", &MuscleWeights::muscleDamper)
        .Field("MaxForce", &MuscleWeights::maxForce);
}

}  // namespace Engine
