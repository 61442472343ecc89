#pragma once
// Shows its own object while a published flag (IPublicValue<bool>) is true and hides it while
// false. It listens from its creation on, hidden or not, so it keeps following the flag.
//   {"type": "PublicValueStateControl", "_publicValue": {"ref": "Box", "component": "Switch"}}
#include "engine/core/Core.h"

template <class T>
class IPublicValue;

class PublicValueStateControl : public Engine::Behaviour {
    SANDBOX_REFLECT(PublicValueStateControl);

public:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Apply(bool value);

    // A component that implements IPublicValue<bool>.
    Engine::Ref<Engine::Component> _publicValue;
    Engine::Ref<Engine::Component> _subscribed;
};
