#pragma once
// A volume that reports the objects it recognises; consumers (a counting gate) add their
// handlers to OnTriggered.
#include "engine/core/Event.h"

namespace Engine {
class GameObject;
}

namespace Triggers {

class ITriggerObjectEvent {
public:
    using TriggeredEvent = Engine::Event<Engine::GameObject*>;
    virtual ~ITriggerObjectEvent() = default;
    virtual TriggeredEvent& OnTriggered() = 0;
};

}  // namespace Triggers
