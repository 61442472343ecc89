#pragma once
// The on-screen progress of a hold-to-open trigger: from the moment the character walks in,
// its fill runs from 0 to 1 over the trigger's delay; leaving resets it. _enableOnInteraction
// is shown while it fills (the bar, a hint), _disableOnInteraction while it does not.
// A HUD indicator cannot reference a level object, so it may name the trigger's object by its
// path in the level instead:
//   {"type": "InteractionDelayIndicator", "_delayedTriggerPath": "Zones/HoldGate/Pad",
//    "_fillImage": {"ref": "Ring/Fill", "component": "Image"}, "_enableOnInteraction": [{"ref": "Ring"}]}
#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace Engine {
class Image;
}

namespace Triggers {

class TriggerInteractionDelayed;

class InteractionDelayIndicator : public Engine::Behaviour {
    SANDBOX_REFLECT(InteractionDelayIndicator);

public:
    void SetTrigger(TriggerInteractionDelayed* trigger);
    float Fill() const;

    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    void Subscribe(bool warn);
    void ShowProgress(float seconds);
    void Break();
    void SetIdleLook(bool idle);
    void SetFill(float fill);
    Engine::Routine Progress(float seconds);

    Engine::Ref<TriggerInteractionDelayed> _delayedTrigger;
    std::string _delayedTriggerPath;
    std::vector<Engine::Ref<Engine::GameObject>> _enableOnInteraction;
    std::vector<Engine::Ref<Engine::GameObject>> _disableOnInteraction;
    Engine::Ref<Engine::Image> _fillImage;
    Engine::RoutineHandle _routine;
    Engine::Ref<TriggerInteractionDelayed> _subscribed;
};

}  // namespace Triggers
