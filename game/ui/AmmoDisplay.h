#pragma once
// The count of the consumable weapon in hand (grenades, mines), shown only while one is held.
// The first display of a level serves it; a later one removes its own object.
//   {"type": "AmmoDisplay", "_textField": {"ref": "Ammo/Count"}}
#include "engine/core/Core.h"

namespace Engine {
class Text;
}

class AmmoDisplay : public Engine::Behaviour {
    SANDBOX_REFLECT(AmmoDisplay);

public:
    static AmmoDisplay* Instance(Engine::World& world);
    static void SetAmmoText(Engine::World& world, int count);
    static void SetEnable(Engine::World& world, bool state);

    Engine::Text* TextField() const;

    void OnCreate() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Text> _textField;
};
