#pragma once
// An interaction that needs the character to stay inside: entering starts the count, leaving
// cancels it, entering again starts the full delay again. Even a delay of 0 waits for the next
// frame, so an indicator gets to show the start.
//   {"type": "TriggerInteractionDelayed", "_delay": 2,
//    "_targetInteractable": {"ref": "Gate", "component": "SlidingDoor"}}
#include "engine/core/Event.h"
#include "game/triggers/AbstractCharacterTrigger.h"

namespace Triggers {

class TriggerInteractionDelayed : public AbstractCharacterTrigger {
    SANDBOX_REFLECT(TriggerInteractionDelayed);

public:
    // Raised as the count starts, with the seconds it will take.
    Engine::Event<float> OnInteractionStart;

    void SetTarget(Engine::Component* target);
    bool IsCounting() const;
    float Delay() const { return _wait; }

    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;

protected:
    void OnCharacterEnter() override;
    void OnCharacterExit() override;

private:
    Engine::Routine DelayedInteract();

    Engine::Ref<Engine::Component> _targetInteractable;
    float _delay = 1.0f;
    float _wait = 1.0f;  // taken from _delay at creation
    Engine::RoutineHandle _routine;
    bool _counting = false;
};

}  // namespace Triggers
