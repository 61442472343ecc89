#include "engine/fx/PooledObject.h"

#include "engine/core/Reflection.h"

namespace Engine {

SANDBOX_REGISTER(PooledObject) {}

}  // namespace Engine
