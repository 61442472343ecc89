/*
 * Describes IKBone's bone reference and weight to the reflection system.
 */
#include "engine/ik/IKBone.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace Engine {

SANDBOX_DESCRIBE(IKBone) { t.Field("bone", &IKBone::bone).Field("weight", &IKBone::weight); }

}  // namespace Engine
