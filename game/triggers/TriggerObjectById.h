#pragma once
// A volume that recognises objects by their TriggerId: a shape whose own object carries an id
// equal to one of the keys (exact, case-sensitive) is reported once, with its object, and
// counted in analytics under the object's name. Anything else passes through unnoticed.
//   {"type": "TriggerObjectById", "_keys": ["Ball"]}
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "game/triggers/ITriggerObjectEvent.h"

namespace Triggers {

class TriggerObjectById : public Engine::Behaviour, public ITriggerObjectEvent {
    SANDBOX_REFLECT(TriggerObjectById);

public:
    TriggeredEvent& OnTriggered() override { return _onTriggered; }
    void SetKeys(std::vector<std::string> keys) { _keys = std::move(keys); }

    void OnTriggerEnter(Engine::Collider& other) override;

private:
    std::vector<std::string> _keys;
    TriggeredEvent _onTriggered;
};

}  // namespace Triggers
