#include "game/BuildingSystem/BuildingModule.h"

#include "engine/core/Registry.h"
#include "game/BuildingSystem/BuildingCreator.h"

namespace Game {

void RegisterBuildingModule(Engine::Registry& r) {
    // Placement.
    r.AddType<BuildingSystem::BuildingCreator>("BuildingCreator");
}

}  // namespace Game
