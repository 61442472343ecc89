#pragma once
// Shows a published countdown (IPublicTimer) as "mm:ss" while enabled, following every tick;
// a countdown at zero or below shows nothing rather than 00:00.
//   {"type": "PublicTimerDrawer", "_timer": {"ref": "Ads", "component": "AdsInit"}, "_textField": {"ref": "Text"}}
#include <string>

#include "engine/core/Core.h"
#include "game/foundation/IPublicTimer.h"

namespace Engine {
class Text;
}

class PublicTimerDrawer : public Engine::Behaviour {
    SANDBOX_REFLECT(PublicTimerDrawer);

public:
    // Minutes and seconds of the time left, two digits each (hours are not shown: 1:05:03 reads
    // 05:03).
    static std::string MinutesSeconds(TimeSpan t);
    // MinutesSeconds, or the empty text when no time is left.
    static std::string Format(TimeSpan t);

    void SetSource(Engine::Component* source) { _timer = Engine::Ref<Engine::Component>(source); }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Write(TimeSpan t);

    // A component that implements IPublicTimer.
    Engine::Ref<Engine::Component> _timer;
    Engine::Ref<Engine::Text> _textField;
    Engine::Ref<Engine::Component> _subscribed;
};
