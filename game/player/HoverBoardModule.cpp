/*
 * Registers the component types of the hover-board rig with the engine, each under a text name, so
 * the registry knows them once this function has been called.
 */
#include "game/player/HoverBoardModule.h"

#include "engine/core/Registry.h"
#include "game/player/Character.h"
#include "game/player/CharacterSkin.h"
#include "game/player/DigSpot.h"
#include "game/rewards/SkinsMetaData.h"
#include "game/rewards/SkinsScreen.h"
#include "game/triggers/ClimbTrigger.h"

namespace Game {

void RegisterHoverBoardModule(Engine::Registry& r) {
    r.AddType<Character>("Character");
    r.AddType<CharacterSkin>("CharacterSkin");
    r.AddType<SkinsMetaData>("SkinsMetaData");
    r.AddType<SkinsScreen>("SkinsScreen");
    r.AddType<DigSpot>("DigSpot");
    // The name leaves out the Triggers namespace.
    r.AddType<Triggers::ClimbTrigger>("ClimbTrigger");
}

}  // namespace Game
