#pragma once
// Something in the world the player sets off by tapping it (on a phone, through the HUD's tap
// handler and TapInteractionRelay). It is also an IInteractable, so an interaction trigger
// beside it lets keyboard and pad players set it off by walking up to it.
#include "engine/core/Core.h"
#include "game/triggers/IInteractable.h"

namespace Triggers {

class RaycastInteractionTarget : public Engine::Behaviour, public IInteractable {
    SANDBOX_REFLECT(RaycastInteractionTarget);

public:
    Engine::Event<> OnActivated;

    virtual void Activate();
    void Interact() override { Activate(); }
};

}  // namespace Triggers
