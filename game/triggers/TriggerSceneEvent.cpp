/*
 * Invokes the configured actions when an entering collider's own object is on the layer that
 * TriggerAnimatorOnOff names; an empty list does nothing.
 */
#include "game/triggers/TriggerSceneEvent.h"

#include "engine/physics/Collider.h"
#include "game/triggers/TriggerAnimatorOnOff.h"

namespace Triggers {

SANDBOX_DESCRIBE(TriggerSceneEvent) { t.Field("_onEnter", &TriggerSceneEvent::_onEnter); }

void TriggerSceneEvent::OnTriggerEnter(Engine::Collider& other) {
    if (other.GetGameObject()->Layer() != TriggerAnimatorOnOff::ActivatorLayer()) return;
    if (!_onEnter.empty()) _onEnter.Invoke();
}

}  // namespace Triggers
