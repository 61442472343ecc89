/*
 * Describes the aim marker, a component without fields or logic.
 */
#include "game/BuildingSystem/BuildingAimTarget.h"

namespace BuildingSystem {

SANDBOX_DESCRIBE(BuildingAimTarget) {}

}  // namespace BuildingSystem
