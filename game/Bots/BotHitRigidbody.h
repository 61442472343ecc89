#pragma once
// The bump body: a frozen body around the standing bot. When the puppet player runs into it,
// the bot falls as a ragdoll and stands up 3 s later.
#include "engine/core/Core.h"

namespace Engine {
class Rigidbody;
}  // namespace Engine

namespace Bots {

class BotBehaviour;

class BotHitRigidbody : public Engine::Behaviour {
    SANDBOX_REFLECT(BotHitRigidbody);

public:
    static constexpr float BumpStandUpDelay = 3.0f;

    BotBehaviour* Behaviour() const;
    Engine::Rigidbody* Body() const;

    void Deactivate();
    // Back on, frozen, at (0, 1, 0) under the bot and upright.
    void Activate();

    void OnCreate() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

private:
    Engine::Ref<BotBehaviour> _behaviour;
    Engine::Ref<Engine::Rigidbody> _body;
};

}  // namespace Bots
