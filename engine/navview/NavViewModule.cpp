/*
 * Registers the debug view as a subsystem, apart from the navigation module.
 */
#include "engine/navview/NavViewModule.h"

#include "engine/core/Registry.h"
#include "engine/navview/NavDebugView.h"

namespace Engine {

void RegisterNavViewModule(Registry& r) { r.AddSubsystem<NavDebugView>(430); }

}  // namespace Engine
