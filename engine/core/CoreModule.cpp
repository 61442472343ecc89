/*
 * Registers the core types SceneEvent and Transform under the names given here.
 */
#include "engine/core/CoreModule.h"

#include "engine/core/Registry.h"
#include "engine/core/SceneEventList.h"
#include "engine/core/Transform.h"

namespace Engine {

void RegisterCoreModule(Registry& r) {
    r.AddType<SceneEvent>("SceneEvent");
    r.AddType<Transform>("Transform");
}

}  // namespace Engine
