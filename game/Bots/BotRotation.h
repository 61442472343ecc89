#pragma once
// Turns a bot smoothly towards a horizontal direction, a fraction of the way each frame.
#include "engine/core/Core.h"

namespace Bots {

class BotRotation : public Engine::Behaviour {
    SANDBOX_REFLECT(BotRotation);

public:
    static constexpr float TurnRate = 5.0f;  // fraction per second of the remaining turn
    void Rotate(const glm::vec3& direction);
};

}  // namespace Bots
