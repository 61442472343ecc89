#pragma once
// A marker placed on weapons in the editor; it has no fields and no behaviour.
#include "engine/core/Component.h"
#include "engine/core/ReflectMacros.h"

class UnlockWeaponInEditor : public Engine::Behaviour {
    SANDBOX_REFLECT(UnlockWeaponInEditor);
};
