#pragma once
// One of a bot's two contact volumes (legs, torso): reports obstacles marked as Barrier and
// the puppet player walking into it. The trigger volume is on this component's own object.
#include "engine/core/Core.h"

namespace Bots {

class BotBarrierChecker : public Engine::Behaviour {
    SANDBOX_REFLECT(BotBarrierChecker);

public:
    bool IsContactedBarrier() const { return _isContactedBarrier; }
    Engine::Event<> OnContacted;
    Engine::Event<> OnCharacterContacted;

    void Activate();
    void Deactivate();

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    void RegisterContact();

    bool _isContactedBarrier = false;
};

}  // namespace Bots
