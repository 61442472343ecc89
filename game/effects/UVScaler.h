#pragma once
// Content marks texture-scaled objects with it; it does nothing at run time.
#include "engine/core/Core.h"

namespace Effects {

class UVScaler : public Engine::Behaviour {
    SANDBOX_REFLECT(UVScaler);
};

}  // namespace Effects
