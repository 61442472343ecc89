/*
 * Registers the two level settings for reflection and, when the component is enabled, copies them
 * into the world's PhysicsWorld if there is one.
 */
#include "engine/physics/PhysicsLevelSettings.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

SANDBOX_REGISTER(PhysicsLevelSettings) {
    t.Field("_killHeight", &PhysicsLevelSettings::_killHeight).Field("_gravity", &PhysicsLevelSettings::_gravity);
}

void PhysicsLevelSettings::OnEnable() {
    if (PhysicsWorld* w = GetWorld().Get<PhysicsWorld>()) {
        w->SetKillHeight(_killHeight);
        w->SetGravity(_gravity);
    }
}

}  // namespace Engine
