/*
 * Registers a muscle's four configured fields with reflection; the errors in Puppet::ReadConfig
 * refer to Body, Target and LimitCentre by these names.
 */
#include "engine/puppet/MuscleConfig.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

SANDBOX_DESCRIBE(MuscleConfig) {
    t.Field("Body", &MuscleConfig::body)
        .Field("Target", &MuscleConfig::target)
        .Field("Props", &MuscleConfig::props)
        .Field("LimitCentre", &MuscleConfig::limitCentre);
}

}  // namespace Engine
