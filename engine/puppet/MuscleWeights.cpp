#include "engine/puppet/MuscleWeights.h"

#include "engine/core/Reflection.h"

namespace Engine {

SANDBOX_REGISTER(MuscleWeights) {
    t.Field("PinWeight", &MuscleWeights::PinWeight)
        .Field("MappingWeight", &MuscleWeights::MappingWeight)
        .Field("MuscleWeight", &MuscleWeights::MuscleWeight)
        .Field("MuscleDamper", &MuscleWeights::MuscleDamper)
        .Field("MaxForce", &MuscleWeights::MaxForce);
}

}  // namespace Engine
