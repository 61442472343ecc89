/*
 * Gives other code a single place to find the building services of a world. On enabling, the
 * controller fills in its missing references and enters itself in a slot kept per world; Instance
 * reads that slot, and disabling empties it again.
 */
#include "game/BuildingSystem/BuildingController.h"

#include "game/BuildingSystem/BuildingBotsLimit.h"
#include "game/BuildingSystem/BuildingCreator.h"
#include "game/BuildingSystem/BuildingDeleter.h"
#include "game/BuildingSystem/BuildingPivot.h"

namespace BuildingSystem {
namespace {
// Kept through World::Local, so two worlds do not share a controller.
struct ControllerSlot {
    Engine::Ref<BuildingController> instance;
};
}  // namespace

SANDBOX_DESCRIBE(BuildingController) {
    t.Field("BotsLimit", &BuildingController::_botsLimit)
        .Field("BuildingCreator", &BuildingController::_buildingCreator)
        .Field("BuildingDeleter", &BuildingController::_buildingDeleter)
        .Field("BuildingPivot", &BuildingController::_buildingPivot);
}

BuildingController* BuildingController::Instance(Engine::World& world) {
    return world.Local<ControllerSlot>().instance.Get();
}

// These getters give null when the reference was not set and the fallback in OnEnable found
// nothing either, so callers must check.
BuildingBotsLimit* BuildingController::BotsLimit() const { return _botsLimit.Get(); }
BuildingCreator* BuildingController::GetBuildingCreator() const { return _buildingCreator.Get(); }
BuildingDeleter* BuildingController::GetBuildingDeleter() const { return _buildingDeleter.Get(); }
BuildingPivot* BuildingController::GetBuildingPivot() const { return _buildingPivot.Get(); }

void BuildingController::OnEnable() {
    // Unset references fall back to the controller's own object, where the four usually sit.
    if (!_botsLimit) _botsLimit = GetComponent<BuildingBotsLimit>();
    if (!_buildingCreator) _buildingCreator = GetComponent<BuildingCreator>();
    if (!_buildingDeleter) _buildingDeleter = GetComponent<BuildingDeleter>();
    if (!_buildingPivot) _buildingPivot = GetComponent<BuildingPivot>();
    // The controller enabled last takes the slot.
    GetWorld().Local<ControllerSlot>().instance = Engine::Ref<BuildingController>(this);
}

void BuildingController::OnDisable() {
    auto& slot = GetWorld().Local<ControllerSlot>();
    // If B was enabled after A, the slot holds B; disabling A must then leave it alone.
    if (slot.instance.Get() == this) slot.instance = nullptr;
}

}  // namespace BuildingSystem
