#pragma once
// A climbable surface: walking into it puts the hover-board rig's character on the wall, leaving
// it puts the character back on its feet. The trigger's own object is the surface: its forward
// points into the wall and its up is the way up.
#include "game/triggers/AbstractCharacterTrigger.h"

namespace Triggers {

class ClimbTrigger : public AbstractCharacterTrigger {
    SANDBOX_REFLECT(ClimbTrigger);

protected:
    void OnCharacterEnter() override;
    void OnCharacterExit() override;
};

}  // namespace Triggers
