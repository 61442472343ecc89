#pragma once
// Marks the aim point of building: the pivot glides after it and deletion looks around it.
#include "engine/core/Core.h"

namespace BuildingSystem {

class BuildingAimTarget : public Engine::Behaviour {
    SANDBOX_REFLECT(BuildingAimTarget);
};

}  // namespace BuildingSystem
