#pragma once
// Marks an obstacle that bots jump over (when only their legs meet it) or turn away from. The
// navigation bake leaves barriers out, so paths lead bots into them.
#include "engine/core/Core.h"

namespace Bots {

class Barrier : public Engine::Behaviour {
    SANDBOX_REFLECT(Barrier);
};

}  // namespace Bots
