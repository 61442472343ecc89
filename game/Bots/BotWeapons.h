#pragma once
// Gives a bot one weapon model, drawn at random from the template's set when it is created.
#include <vector>

#include "engine/core/Core.h"

class AbstractWeapon;

namespace Bots {

class BotWeapons : public Engine::Behaviour {
    SANDBOX_REFLECT(BotWeapons);

public:
    AbstractWeapon* CurrentWeapon() const;
    // The weapon model's firing; the hit itself is the aggression's line test.
    void Shoot();

    void OnCreate() override;

private:
    std::vector<Engine::Ref<Engine::GameObject>> _weapons;
    Engine::Ref<AbstractWeapon> _currentWeapon;
};

}  // namespace Bots
