#pragma once
// One limb body of a bot's ragdoll: frozen (kinematic, no gravity, shape off) while the bot is
// animated, physical while it is down. The tool gun reports grabbing and releasing it.
#include <vector>

#include "engine/core/Core.h"

namespace Engine {
class Collider;
class Rigidbody;
}  // namespace Engine

namespace Bots {

class BotRagdoll;

class BotRagdollPart : public Engine::Behaviour {
    SANDBOX_REFLECT(BotRagdollPart);

public:
    BotRagdoll* Ragdoll() const;
    void SetRagdoll(BotRagdoll* ragdoll);
    Engine::Rigidbody* Body() const;
    Engine::Collider* Shape() const;
    bool IsPhysical() const { return _physical; }

    Engine::Event<bool> OnGrabbed;

    void Deactivate();
    void Activate();
    void Grab(bool flag);

    void OnCreate() override;

private:
    void FindBodyAndShapes();

    Engine::Ref<Engine::Rigidbody> _body;
    Engine::Ref<Engine::Collider> _shape;
    Engine::Ref<BotRagdoll> _botRagdoll;
    // Further shapes of the same body on objects below the part (a hand on the forearm).
    std::vector<Engine::Ref<Engine::Collider>> _riderShapes;
    bool _found = false;
    bool _physical = false;
};

}  // namespace Bots
