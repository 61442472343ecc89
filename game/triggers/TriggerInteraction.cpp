#include "game/triggers/TriggerInteraction.h"

#include "game/triggers/IInteractable.h"

namespace Triggers {

SANDBOX_DESCRIBE(TriggerInteraction) {
    t.Base<AbstractCharacterTrigger>().Field("_targetInteractable", &TriggerInteraction::_targetInteractable);
}

void TriggerInteraction::SetTarget(Engine::Component* target) {
    _targetInteractable = Engine::Ref<Engine::Component>(target);
}

void TriggerInteraction::OnStart() {
    if (!_targetInteractable || !dynamic_cast<IInteractable*>(_targetInteractable.Get()))
        Engine::Log::Warning("TriggerInteraction {}: _targetInteractable is {}; walking in does nothing",
                             GetGameObject()->Name(), _targetInteractable ? "not something to interact with" : "unset");
}

void TriggerInteraction::OnCharacterEnter() {
    // Looked up on each entry: the target may have been destroyed or set since the start.
    if (auto* target = dynamic_cast<IInteractable*>(_targetInteractable.Get())) target->Interact();
}

}  // namespace Triggers
