#pragma once
// Calls Init() on each listed object's IInitable component, in list order, at creation.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectMacros.h"

class InitableCaller : public Engine::Behaviour {
    SANDBOX_REFLECT(InitableCaller);

public:
    void OnCreate() override;

private:
    std::vector<Engine::Ref<Engine::GameObject>> _initables;
};
