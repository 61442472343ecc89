#pragma once
// Lifts each decal off its surface by a slightly different distance, so decals that overlap
// never flicker against each other.
#include "engine/core/Core.h"

namespace Effects {

class DecalPreProcessor : public Engine::Behaviour {
    SANDBOX_REFLECT(DecalPreProcessor);

public:
    void OnCreate() override;
};

}  // namespace Effects
