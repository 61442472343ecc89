/*
 * Switches the player's state machine between climbing and running. Both handlers do nothing while
 * there is no character or its states are not installed.
 */
#include "game/triggers/ClimbTrigger.h"

#include "engine/core/Reflection.h"
#include "game/player/Character.h"
#include "game/player/CharacterStates.h"

namespace Triggers {

SANDBOX_DESCRIBE(ClimbTrigger) { t.Base<AbstractCharacterTrigger>(); }

void ClimbTrigger::OnCharacterEnter() {
    Character* character = Character::Instance(GetWorld());
    if (!character || !character->StatesInstalled()) return;
    // The target goes in before the state change, so the surface is already known when ClimbState
    // takes over.
    character->SetClimbTarget(*this);
    character->GetStateMachine().SetState<ClimbState>();
}

void ClimbTrigger::OnCharacterExit() {
    Character* character = Character::Instance(GetWorld());
    if (!character || !character->StatesInstalled()) return;
    character->GetStateMachine().SetState<RunState>();
}

}  // namespace Triggers
