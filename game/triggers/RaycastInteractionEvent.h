#pragma once
// A tap target that runs a list of scene actions when it is set off.
//   {"type": "RaycastInteractionEvent", "OnActivation": [{"target": {"ref": "Lamp"}, ...}]}
#include "game/triggers/RaycastInteractionTarget.h"

namespace Triggers {

class RaycastInteractionEvent : public RaycastInteractionTarget {
    SANDBOX_REFLECT(RaycastInteractionEvent);

public:
    Engine::SceneEventList OnActivation;

    void Activate() override;
};

}  // namespace Triggers
