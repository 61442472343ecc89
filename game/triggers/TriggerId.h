#pragma once
// Marks an object for the id triggers: a ball for a gate, a key for a lock.
//   {"type": "TriggerId", "Id": "Ball"}
#include <string>

#include "engine/core/Core.h"

namespace Triggers {

class TriggerId : public Engine::Behaviour {
    SANDBOX_REFLECT(TriggerId);

public:
    const std::string& Id() const { return _id; }
    void SetId(std::string id) { _id = std::move(id); }

private:
    std::string _id;
};

}  // namespace Triggers
