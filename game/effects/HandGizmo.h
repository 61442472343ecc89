#pragma once
// A marker for editing hand rigs: an editor draws lines from it down to each child. The game
// itself draws nothing for it.
#include "engine/core/Core.h"

namespace Effects {

class HandGizmo : public Engine::Behaviour {
    SANDBOX_REFLECT(HandGizmo);
};

}  // namespace Effects
