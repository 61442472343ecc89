#include "engine/puppet/MuscleConfig.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

SANDBOX_REGISTER(MuscleConfig) {
    t.Field("Body", &MuscleConfig::Body)
        .Field("Target", &MuscleConfig::Target)
        .Field("Props", &MuscleConfig::Props)
        .Field("LimitCentre", &MuscleConfig::LimitCentre);
}

}  // namespace Engine
