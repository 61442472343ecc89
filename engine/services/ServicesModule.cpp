/*
 * Registers the services pump as a subsystem, with the number 900.
 */
#include "engine/services/ServicesModule.h"

#include "engine/core/Registry.h"
#include "engine/services/ServicesPump.h"

namespace Engine {

void RegisterServicesModule(Registry& r) { r.AddSubsystem<ServicesPump>(900); }

}  // namespace Engine
