/*
 * Turns physics trigger events into Show and Hide calls on a list of components. Both handlers
 * first check that the entering or leaving shape is on the character layer, then look for the
 * IShowHide side of each target with a dynamic_cast. An unset entry or one of another kind gives
 * null there and is skipped silently.
 */
#include "game/ui/TriggerShowHide.h"

#include "engine/physics/Collider.h"
#include "game/triggers/AbstractCharacterTrigger.h"
#include "game/ui/IShowHide.h"

SANDBOX_DESCRIBE(TriggerShowHide) { t.Field("Targets", &TriggerShowHide::targets); }

void TriggerShowHide::OnStart() {
    // Runs once to report unusable entries. The list is left as it is, so the index in the message
    // matches the scene's own list.
    for (size_t i = 0; i < targets.size(); ++i)
        if (!dynamic_cast<IShowHide*>(targets[i].Get()))
            Engine::Log::Warning("TriggerShowHide {}: Targets[{}] is {}; it is passed over", Name(), i,
                                 targets[i] ? "not something that shows and hides" : "unset");
}

void TriggerShowHide::OnTriggerEnter(Engine::Collider& other) {
    if (other.GetGameObject()->Layer() != Triggers::AbstractCharacterTrigger::CharacterLayer()) return;
    for (auto& target : targets)
        if (auto* t = dynamic_cast<IShowHide*>(target.Get())) t->Show();
}

void TriggerShowHide::OnTriggerExit(Engine::Collider& other) {
    if (other.GetGameObject()->Layer() != Triggers::AbstractCharacterTrigger::CharacterLayer()) return;
    for (auto& target : targets)
        if (auto* t = dynamic_cast<IShowHide*>(target.Get())) t->Hide();
}
