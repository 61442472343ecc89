/*
 * Filters the engine's enter and exit callbacks by layer, then raises the public event before
 * calling the virtual hook, so listeners run ahead of the derived trigger's own reaction.
 */
#include "game/triggers/AbstractCharacterTrigger.h"

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"

namespace Triggers {

SANDBOX_DESCRIBE(AbstractCharacterTrigger) {}

int AbstractCharacterTrigger::CharacterLayer() {
    // Looked up on the first call and kept from then on; a negative result falls back to layer 8.
    static const int Layer = [] {
        const int named = Engine::Layers::NameToLayer("Player");
        return named >= 0 ? named : 8;
    }();
    return Layer;
}

void AbstractCharacterTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (other.GetGameObject()->Layer() != CharacterLayer()) return;
    OnTriggerEntered();
    OnCharacterEnter();
}

void AbstractCharacterTrigger::OnTriggerExit(Engine::Collider& other) {
    if (other.GetGameObject()->Layer() != CharacterLayer()) return;
    OnTriggerExited();
    OnCharacterExit();
}

}  // namespace Triggers
