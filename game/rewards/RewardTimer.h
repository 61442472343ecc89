#pragma once
// The time left before a reward can be taken: the longer of the global pause between two
// rewards (AdsInit) and a local countdown (a loot box's cool-down), as "mm:ss", written at each
// tick of the one it follows. Enabled with both run out, it hides its own object.
//   {"type": "RewardTimer", "LocalTimerObj": {"ref": "Box", "component": "LootBox"}, "_timerField": {"ref": "Time"}}
#include "engine/core/Core.h"
#include "game/foundation/IPublicTimer.h"

namespace Engine {
class Text;
}

class RewardTimer : public Engine::Behaviour {
    SANDBOX_REFLECT(RewardTimer);

public:
    void SetLocalTimer(Engine::Component* timer) { _localTimerObj = Engine::Ref<Engine::Component>(timer); }
    // The countdown it listens to; null while it listens to none.
    const IPublicTimer* SubscriptionOwner() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Write(TimeSpan t);

    // A component that implements IPublicTimer; may be empty (then only the global pause counts).
    Engine::Ref<Engine::Component> _localTimerObj;
    Engine::Ref<Engine::Text> _timerField;
    bool _isSubscribed = false;
    Engine::Ref<Engine::Component> _subscriptionOwner;
};
