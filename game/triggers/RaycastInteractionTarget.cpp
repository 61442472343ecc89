/*
 * The base Activate only raises OnActivated; derived targets override it to do more.
 */
#include "game/triggers/RaycastInteractionTarget.h"

namespace Triggers {

SANDBOX_DESCRIBE(RaycastInteractionTarget) { t.Method("Activate", &RaycastInteractionTarget::Activate); }

void RaycastInteractionTarget::Activate() { OnActivated.Invoke(); }

}  // namespace Triggers
