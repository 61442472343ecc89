/*
 * Registers the navigation components and their subsystem; the strings are the type names that
 * level data uses, so they must stay stable.
 */
#include "engine/nav/NavModule.h"

#include "engine/core/Registry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBounds.h"
#include "engine/nav/NavSystem.h"

namespace Engine {

void RegisterNavModule(Registry& r) {
    r.AddType<NavMeshAgent>("NavMeshAgent");
    r.AddType<NavPathAgent>("NavPathAgent");
    r.AddType<NavMeshBounds>("NavMeshBounds");
    r.AddSubsystem<NavSystem>(420);
}

}  // namespace Engine
