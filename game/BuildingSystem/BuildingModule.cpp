/*
 * Enters the building system's enum and component types in the engine's registry under string
 * names. Those strings are what a level's JSON gives as "type", as in {"type": "BuildingPivot",
 * "_gridSize": 1}. One function does it all in a single pass over the registry it is handed.
 */
#include "game/BuildingSystem/BuildingModule.h"

#include "engine/core/Registry.h"
#include "game/BuildingSystem/BotAsBuilding.h"
#include "game/BuildingSystem/BuildMode.h"
#include "game/BuildingSystem/Building.h"
#include "game/BuildingSystem/BuildingAimRay.h"
#include "game/BuildingSystem/BuildingAimTarget.h"
#include "game/BuildingSystem/BuildingBotsLimit.h"
#include "game/BuildingSystem/BuildingController.h"
#include "game/BuildingSystem/BuildingCreator.h"
#include "game/BuildingSystem/BuildingDeleter.h"
#include "game/BuildingSystem/BuildingHistory.h"
#include "game/BuildingSystem/BuildingPivot.h"
#include "game/BuildingSystem/BuildingSystemCanvas.h"
#include "game/BuildingSystem/BuildingsUICategories.h"
#include "game/BuildingSystem/BuildingsUICategoriesButton.h"
#include "game/BuildingSystem/CataloguePages.h"
#include "game/BuildingSystem/DeletableBuilding.h"
#include "game/BuildingSystem/GetPrefabSprite.h"
#include "game/BuildingSystem/HorizontalGrid.h"
#include "game/BuildingSystem/ItemIconHolder.h"
#include "game/BuildingSystem/PropPanelUI.h"
#include "game/BuildingSystem/RecentCataloguePage.h"

namespace Game {

// Only records types: no component is created here. The using directive sits inside the function
// so that the BuildingSystem names stay out of the rest of the Game namespace.
void RegisterBuildingModule(Engine::Registry& r) {
    using namespace BuildingSystem;
    // The numbers are written by hand beside the names, so a change to the values of BuildMode
    // needs the same change here.
    r.AddEnum<BuildMode>({{"PROPS", 0}, {"BOTS", 1}});
    // Placement.
    r.AddType<BuildableObject>("BuildableObject");
    r.AddType<Building>("Building");
    r.AddType<BotAsBuilding>("BotAsBuilding");
    r.AddType<BuildingAimTarget>("BuildingAimTarget");
    r.AddType<BuildingAimRay>("BuildingAimRay");
    r.AddType<BuildingPivot>("BuildingPivot");
    r.AddType<BuildingCreator>("BuildingCreator");
    r.AddType<BuildingController>("BuildingController");
    // Limits, deletion and the history of what was built.
    r.AddType<BuildingBotsLimit>("BuildingBotsLimit");
    r.AddType<BuildingDeleter>("BuildingDeleter");
    r.AddType<DeletableBuilding>("DeletableBuilding");
    // The string is independent of the C++ class name. After renaming a class, keep the old
    // string, or JSON that still says "BuildingHistory" no longer matches a registered type.
    r.AddType<BuildingHistory>("BuildingHistory");
    // The catalogue and its icons.
    r.AddType<GetPrefabSprite>("GetPrefabSprite");
    r.AddType<PropPanelUI>("PropPanelUI");
    r.AddType<RecentCataloguePage>("RecentCataloguePage");
    r.AddType<BuildingSystemCanvas>("BuildingSystemCanvas");
    r.AddType<BuildingsUICategories>("BuildingsUICategories");
    r.AddType<BuildingsUICategoriesButton>("BuildingsUICategoriesButton");
    r.AddType<CataloguePages>("CataloguePages");
    r.AddType<ItemIconHolder>("ItemIconHolder");
    r.AddType<HorizontalGrid>("HorizontalGrid");
}

}  // namespace Game
