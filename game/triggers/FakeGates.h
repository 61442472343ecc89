#pragma once
// A counting gate: each object its id trigger reports is counted and dissolves away over a
// second. The count shows as "n/target" and starts over at 0 when the target is reached;
// the level may hang actions on that moment (_onTargetReached).
// The object's ReplaceMaterials (if it has one) gives it its dissolving look first; without
// one its own materials dissolve, and without a renderer it simply goes after the second.
//   {"type": "FakeGates", "Trigger": {"ref": "Mouth", "component": "TriggerObjectById"},
//    "_targetCount": 5, "_textField": {"ref": "Sign/Count", "component": "Text"}}
#include "engine/core/Core.h"

namespace Engine {
class Text;
}

namespace Triggers {

class FakeGates : public Engine::Behaviour {
    SANDBOX_REFLECT(FakeGates);

public:
    static constexpr float DissolveSeconds = 1.0f;

    // A component that implements ITriggerObjectEvent.
    Engine::Ref<Engine::Component> trigger;
    // Raised when the count reaches the target (before it shows 0 again).
    Engine::Event<> OnTargetReached;

    int Counter() const { return _counter; }
    int TargetCount() const { return _targetCount; }
    void SetTargetCount(int count) { _targetCount = count; }
    void Take(Engine::GameObject* go);

    void OnCreate() override;
    void OnDestroy() override;

private:
    void ShowCount();
    Engine::Routine Dissolve(Engine::Ref<Engine::GameObject> go);

    int _targetCount = 1;
    int _counter = 0;
    Engine::Ref<Engine::Text> _textField;
    // Optional: what the level does when the count comes round (opens the gate's doors).
    Engine::SceneEventList _onTargetReached;
    Engine::Ref<Engine::Component> _subscribed;
};

}  // namespace Triggers
