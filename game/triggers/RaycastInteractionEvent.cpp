/*
 * Extends the tap target: Activate runs the base first, so OnActivated listeners are served before
 * the scene's action list.
 */
#include "game/triggers/RaycastInteractionEvent.h"

namespace Triggers {

SANDBOX_DESCRIBE(RaycastInteractionEvent) {
    t.Base<RaycastInteractionTarget>()
        .Field("OnActivation", &RaycastInteractionEvent::OnActivation)
        .Method("Activate", &RaycastInteractionEvent::Activate);
}

void RaycastInteractionEvent::Activate() {
    RaycastInteractionTarget::Activate();
    OnActivation.Invoke();
}

}  // namespace Triggers
