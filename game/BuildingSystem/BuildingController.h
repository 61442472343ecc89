#pragma once
// The one door to the building object's four services, for the catalogue UI and the spawners.
//   {"type": "BuildingController", "BotsLimit": {"ref": "Building"}, "BuildingCreator": {"ref": "Building"},
//    "BuildingDeleter": {"ref": "Building"}, "BuildingPivot": {"ref": "Building"}}
#include "engine/core/Core.h"

namespace BuildingSystem {

class BuildingBotsLimit;
class BuildingCreator;
class BuildingDeleter;
class BuildingPivot;

class BuildingController : public Engine::Behaviour {
    SANDBOX_REFLECT(BuildingController);

public:
    // The enabled controller of `world`, or null.
    static BuildingController* Instance(Engine::World& world);

    BuildingBotsLimit* BotsLimit() const;
    BuildingCreator* GetBuildingCreator() const;
    BuildingDeleter* GetBuildingDeleter() const;
    BuildingPivot* GetBuildingPivot() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<BuildingBotsLimit> _botsLimit;
    Engine::Ref<BuildingCreator> _buildingCreator;
    Engine::Ref<BuildingDeleter> _buildingDeleter;
    Engine::Ref<BuildingPivot> _buildingPivot;
};

}  // namespace BuildingSystem
