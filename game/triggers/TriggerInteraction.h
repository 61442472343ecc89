#pragma once
// Sets off its target the moment the character walks in, on every entry.
#include "game/triggers/AbstractCharacterTrigger.h"

namespace Triggers {

class IInteractable;

class TriggerInteraction : public AbstractCharacterTrigger {
    SANDBOX_REFLECT(TriggerInteraction);

public:
    // For objects built in code; content sets _targetInteractable.
    void SetTarget(Engine::Component* target);

    void OnStart() override;

protected:
    void OnCharacterEnter() override;

private:
    // A component that implements IInteractable: {"ref": "Path", "component": "LootBox"}.
    Engine::Ref<Engine::Component> _targetInteractable;
};

}  // namespace Triggers
