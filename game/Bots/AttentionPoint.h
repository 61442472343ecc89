#pragma once
// Marks a wander destination of the level's bots.
#include "engine/core/Core.h"

namespace Bots {

class AttentionPoint : public Engine::Behaviour {
    SANDBOX_REFLECT(AttentionPoint);
};

}  // namespace Bots
