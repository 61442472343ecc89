#pragma once
// Where the game is heard from: put one on the main camera. With several enabled, the most
// recently enabled one hears; with none, the listener sits at the world origin.
#include "engine/core/Component.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {

class AudioListener final : public Behaviour {
    SANDBOX_REFLECT(AudioListener);

public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
