#pragma once
// Loads the translation tables when a scene starts, so texts are localized after its first frame.
#include "engine/core/Component.h"
#include "engine/core/ReflectMacros.h"

class LocalizationRead : public Engine::Behaviour {
    SANDBOX_REFLECT(LocalizationRead);

public:
    void OnStart() override;
};
