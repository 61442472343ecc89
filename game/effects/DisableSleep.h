#pragma once
// Keeps a phone's screen awake while the game runs (nobody touches it while watching ragdolls).
#include "engine/core/Core.h"

namespace Effects {

class DisableSleep : public Engine::Behaviour {
    SANDBOX_REFLECT(DisableSleep);

public:
    void OnStart() override;
};

}  // namespace Effects
