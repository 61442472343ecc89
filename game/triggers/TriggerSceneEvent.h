#pragma once
// Runs its list of scene actions whenever a body on the "Activator" layer enters its volume.
//   {"type": "TriggerSceneEvent", "_onEnter": [{"target": {"ref": "Bell"}, "component": "FeedbackPlayer",
//    "method": "Play"}]}
#include "engine/core/Core.h"

namespace Triggers {

class TriggerSceneEvent : public Engine::Behaviour {
    SANDBOX_REFLECT(TriggerSceneEvent);

public:
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    Engine::SceneEventList _onEnter;
};

}  // namespace Triggers
