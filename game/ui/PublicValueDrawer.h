#pragma once
// Shows a published int (IPublicValue<int>) as decimal digits while enabled, following every
// change; disabled, it stops listening.
//   {"type": "PublicValueDrawer", "_publicValue": {"ref": "Box", "component": "Counter"}, "_textField": {"ref":
//   "Text"}}
#include "engine/core/Core.h"

namespace Engine {
class Text;
}
template <class T>
class IPublicValue;

class PublicValueDrawer : public Engine::Behaviour {
    SANDBOX_REFLECT(PublicValueDrawer);

public:
    void SetSource(Engine::Component* source) { _publicValue = Engine::Ref<Engine::Component>(source); }

    void OnEnable() override;
    void OnDisable() override;

private:
    IPublicValue<int>* Source() const;
    void Write(int value);

    // A component that implements IPublicValue<int>.
    Engine::Ref<Engine::Component> _publicValue;
    Engine::Ref<Engine::Text> _textField;
    Engine::Ref<Engine::Component> _subscribed;
};
