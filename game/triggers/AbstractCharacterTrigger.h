#pragma once
// A trigger volume that reacts to the player character only: bodies whose object is on the
// "Player" layer. Each shape counts on its own, so a character of several shapes raises the
// events once per shape; nothing counts how many are inside.
#include "engine/core/Core.h"
#include "engine/core/Event.h"

namespace Triggers {

class AbstractCharacterTrigger : public Engine::Behaviour {
    SANDBOX_REFLECT(AbstractCharacterTrigger);

public:
    Engine::Event<> OnTriggerEntered;
    Engine::Event<> OnTriggerExited;

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    // The layer whose bodies count as the character.
    static int CharacterLayer();

protected:
    virtual void OnCharacterEnter() {}
    virtual void OnCharacterExit() {}
};

}  // namespace Triggers
