#pragma once
// Frees its targets when its object goes: each moves to the top of the scene where it stands
// and is switched on (debris left behind by something that breaks).
#include <vector>

#include "engine/core/Core.h"

namespace Effects {

class DetachOnDestroy : public Engine::Behaviour {
    SANDBOX_REFLECT(DetachOnDestroy);

public:
    void OnDestroy() override;

private:
    std::vector<Engine::Ref<Engine::GameObject>> _targets;
};

}  // namespace Effects
