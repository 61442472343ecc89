/*
 * Describes the template base class, which has no fields to list.
 */
#include "game/BuildingSystem/BuildableObject.h"

namespace BuildingSystem {

SANDBOX_DESCRIBE(BuildableObject) {}

}  // namespace BuildingSystem
