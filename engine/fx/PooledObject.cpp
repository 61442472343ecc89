/*
 * Describes PooledObject to reflection, with no fields exposed to templates.
 */
#include "engine/fx/PooledObject.h"

#include "engine/core/Reflection.h"

namespace Engine {

SANDBOX_DESCRIBE(PooledObject) {}

}  // namespace Engine
