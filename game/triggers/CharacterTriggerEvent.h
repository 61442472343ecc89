#pragma once
// An analytics marker on a path: the character walking in reports the marker's name, at most
// once per _delay seconds however often it is crossed. A marker switched off while cooling
// down cools down afresh when it comes back, rather than staying silent for good.
//   {"type": "CharacterTriggerEvent", "_analMessage": "ReachedBridge", "_delay": 30}
#include <string>

#include "game/triggers/AbstractCharacterTrigger.h"

namespace Triggers {

class CharacterTriggerEvent : public AbstractCharacterTrigger {
    SANDBOX_REFLECT(CharacterTriggerEvent);

public:
    bool IsReady() const { return _isReady; }

    void OnCreate() override;
    void OnEnable() override;

protected:
    void OnCharacterEnter() override;

private:
    Engine::Routine CoolDown();

    int _delay = 30;
    bool _isReady = true;
    std::string _analMessage;
    // The cool-down taken at creation; later changes of _delay do not reach it.
    float _wait = 30.0f;
};

}  // namespace Triggers
